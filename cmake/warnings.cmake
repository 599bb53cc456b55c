# Warning and character-set settings shared by every target of ours.
option(TINTORA_WERROR "Treat warnings as errors" ON)

function(tintora_target_settings target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
    # The program's texts are GBK byte strings; sources are UTF-8.
    -finput-charset=UTF-8 -fexec-charset=GBK)
  if(TINTORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(WIN32)
    target_compile_definitions(${target} PRIVATE
      WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
  endif()
endfunction()

# The code that goes into Tintora.exe throws nothing, asks no type at run time
# and starts its function-local statics on the one window thread. Without the
# C++ runtime's support for those (the exception runtime, type information,
# guarded statics with winpthread behind them) the executable is about half
# the size. Out of memory still ends the program: see
# platform/win/runtime_without_exceptions.cpp. The 32-bit program, the one
# users get, also leaves out the unwind tables that nothing of it needs; the
# x64 calling convention counts on them (debuggers, crash dumps, anything
# that unwinds), so the x86_64 build keeps them.
function(tintora_program_code target)
  tintora_target_settings(${target})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables)
  endif()
endfunction()
