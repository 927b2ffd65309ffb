// What happens to an exception that nothing catches. The layer catches at every dispatch, so
// this is only reached by a fault in the program block itself.
#include <cstdlib>
#include <exception>

// The library's own handler prints the exception's demangled type to the standard error, which
// a GUI program does not have, and brings the demangler along (a tenth of the exe). Defining it
// here keeps the library's from being linked; the end is the same: abort().
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
