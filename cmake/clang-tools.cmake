# clangd and clang-tidy read compile_commands.json with clang's own driver,
# which does not find the C++ headers of Debian's MinGW GCC: its version
# directory is "12-posix", which clang cannot read as a version. Naming
# libstdc++'s directories, in GCC's own order, changes nothing for GCC (it
# searches them first anyway) and lets clang find them, while clang keeps its
# own intrinsic headers (GCC's do not compile under clang).
if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "/include/c\\+\\+")
      list(APPEND CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${dir})
    endif()
  endforeach()
endif()
