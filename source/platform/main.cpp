// The program's entry. Until the start-up lands this only proves that the build links.
#include "Log.h"

#include <cstdio>

int main()
{
    std::printf("Quorvantix\n");
    return 0;
}
