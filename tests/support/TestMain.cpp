#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

extern "C" const char* __lsan_default_suppressions()
{
    return
#include "LsanSuppressions.inc"
        ;
}

// LeakSanitizer keeps no record of the dynamic TLS blocks it sees handed out: this toolchain's record
// takes a bogus block from Mesa's libraries and its thread walk then crashes ("Tracer caught signal
// 11"), depending only on where the process's memory happens to lie. The blocks are still found
// through the threads' own TLS.
extern "C" const char* __lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    // Headless and never blocking, whatever the developer's session has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVANTIX_REQUESTER", "auto", 1);
    setenv("TMPDIR", QV_TEST_TMP_DIR, 1);
    setenv("XDG_DATA_HOME", (std::string(QV_TEST_TMP_DIR) + "/xdg").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
