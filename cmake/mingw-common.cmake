# Shared part of the two MinGW-w64 toolchain files; TINTORA_TRIPLET is set by them.
set(CMAKE_C_COMPILER ${TINTORA_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINTORA_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TINTORA_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TINTORA_TRIPLET} /opt/tintora-deps/${TINTORA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One static executable: no libgcc, libstdc++ or winpthread DLL beside it.
# No time stamp in the PE header, so that the same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections -Wl,--no-insert-timestamp")
# Small by construction: unused functions and data are left out at link time,
# and release executables carry no symbols.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# Cached here rather than given as *_INIT, which GCC's own platform module
# would extend with -O3, and the later -O3 would win over -Os.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Release: optimised for size")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Release: optimised for size")
# The tests of this build run under Wine's loader for its architecture
# (scripts/wine-run picks the prefix); scripts/test runs the i686 ones only
# where 32-bit Wine can start.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${TINTORA_WINE_LOADER})
