// The C++ runtime's pieces that a program compiled without exceptions still
// reaches, replaced by versions that end the process. The program's one way
// to fail is running out of memory, which ends it; the runtime's own
// versions would throw, and bring in the exception runtime, std::string for
// the exceptions' messages, and a demangler for the default terminate
// handler's report to a console the program does not have.
#include <cstdlib>
#include <new>

#include "platform/win/fatal_end.h"

using tintora::EndAtOnce;
using tintora::FatalEnd;

void* operator new(std::size_t size) {
  // malloc(0) may return null; a new-expression must give a unique pointer.
  void* memory = std::malloc(size != 0 ? size : 1);
  if (!memory) EndAtOnce(FatalEnd::kOutOfMemory);
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms answer null, as their callers expect, instead of ending.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

// What the library's containers call where they would throw.
namespace std {
void __throw_bad_alloc() { EndAtOnce(FatalEnd::kOutOfMemory); }
void __throw_bad_array_new_length() { EndAtOnce(FatalEnd::kOutOfMemory); }
void __throw_length_error(const char*) { EndAtOnce(FatalEnd::kOutOfMemory); }
}  // namespace std

namespace __gnu_cxx {
void __verbose_terminate_handler() { EndAtOnce(FatalEnd::kMisuse); }
}  // namespace __gnu_cxx
