// What ends the program when the C++ runtime gives up on it (operator new
// found no memory: the program's one way to fail). The runtime's default
// handler prints the exception's demangled name to stderr, which a windowed
// program does not have; linking it would also bring a whole C++ demangler
// and stdio into the executable. So the process just ends.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
