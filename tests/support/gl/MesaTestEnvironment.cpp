// The GL tests run without Mesa's shader disk cache: its writer thread still runs while the
// process ends, and LeakSanitizer's final scan then trips over that thread's storage. The cache
// would only make a second run faster.
#include <cstdlib>

namespace {
const int shaderCacheOff = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}
