#include "RunLifetime.h"

#include <vector>

namespace {

// Never freed: what it holds is reachable from here to the end.
std::vector<const void*>& keptObjects()
{
    static std::vector<const void*>* kept = new std::vector<const void*>();
    return *kept;
}

}  // namespace

void keepForTheRun(const void* object)
{
    if (object)
        keptObjects().push_back(object);
}
