# How every Windows executable of ours is built, with or without a toolchain
# file (the cross builds here, MSYS2's native compiler on Windows): one static
# executable, small by construction.
if(NOT MINGW)
  return()
endif()

# No libgcc, libstdc++, winpthread or libpng DLL beside the program: link
# static archives only, so that find_package takes libpng.a over libpng.dll.a.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
add_link_options(-static -static-libgcc -static-libstdc++)

# Unused functions and data are left out at link time; release executables
# carry no symbols, and no time stamp in the PE header, so that the same
# sources give the same bytes.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections> $<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>)
add_link_options(LINKER:--gc-sections LINKER:--no-insert-timestamp $<$<CONFIG:Release>:-s>)

# Release is optimised for size. Compile options follow the configuration's
# own flags on the command line, so this -Os wins over GCC's default -O3.
add_compile_options($<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C,CXX>>:-Os>)
