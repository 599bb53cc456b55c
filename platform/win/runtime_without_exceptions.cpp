// The C++ runtime's pieces that a program compiled without exceptions still
// reaches, replaced by versions that end the process. The program's one way
// to fail is running out of memory, which ends it; the runtime's own
// versions would throw, and bring in the exception runtime, std::string for
// the exceptions' messages, and a demangler for the default terminate
// handler's report to a console the program does not have.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  // malloc(0) may return null; a new-expression must give a unique pointer.
  void* memory = std::malloc(size != 0 ? size : 1);
  if (!memory) std::abort();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// What the library's containers call where they would throw.
namespace std {
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_length_error(const char*) { abort(); }
}  // namespace std

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
