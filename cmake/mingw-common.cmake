# Shared part of the two MinGW-w64 toolchain files; TINTORA_TRIPLET is set by them.
set(CMAKE_C_COMPILER ${TINTORA_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINTORA_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TINTORA_TRIPLET}-windres)
# How the program is compiled and linked is the project's own
# (cmake/static-program.cmake), the same with or without this file.
include(${CMAKE_CURRENT_LIST_DIR}/deps-root.cmake)
# Our zlib and libpng come before the toolchain's own.
set(CMAKE_FIND_ROOT_PATH ${TINTORA_DEPS}/${TINTORA_TRIPLET} /usr/${TINTORA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests of this build run under Wine's loader for its architecture
# (scripts/wine-run picks the prefix); scripts/test runs the i686 ones only
# where 32-bit Wine can start.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${TINTORA_WINE_LOADER})
