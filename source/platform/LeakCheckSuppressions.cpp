// Built into the program in AddressSanitizer builds only: the leaks that LeakSanitizer finds in
// the system's libraries (Mesa's drivers, SDL's back ends, ...), which the program cannot free,
// are not reported at its end, so that a leak of its own stands out.
extern "C" const char* __lsan_default_suppressions()
{
    return
#include "LsanSuppressions.inc"
        ;
}

// A clean end prints nothing: not even which of those suppressions were used. No record of dynamic
// TLS blocks: this toolchain's record takes a bogus one from Mesa's libraries and the leak check
// then crashes (as in the tests' main).
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0:intercept_tls_get_addr=0";
}
