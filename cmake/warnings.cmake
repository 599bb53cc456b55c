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
