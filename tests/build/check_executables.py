"""The executables as they ship. Every Windows executable of the two builds
imports DLLs of Windows itself and nothing else: the toolchain's runtime,
libpng and zlib are linked in, so Tintora.exe runs alone with nothing beside
it. And the program users get, the i686 Tintora.exe, stays within its size
bar.

Arguments: pairs OBJDUMP=DIRECTORY, one per build, the i686 one first (a
missing directory is a failure: both builds are made every time).
"""

import re
import subprocess
import sys
import unittest
from pathlib import Path

# DLLs that every Windows since 7 carries in its system directory.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msimg32.dll",
    "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "user32.dll", "winspool.drv",
}

# What the program loads before its window can show. Every DLL imported is
# loaded, with its own imports, before WinMain runs; one that only a rare path
# needs (ole32 for opening an address) is loaded by that path instead.
PROGRAM_DLLS = {"comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "shell32.dll", "user32.dll"}

BUILDS = []

# The shipped program's bar: a tiny utility, in one file of 128 KiB at most.
PROGRAM_SIZE_LIMIT = 128 * 1024


def imported_dlls(objdump, exe):
    dump = subprocess.run([objdump, "-p", str(exe)], check=True, stdout=subprocess.PIPE,
                          timeout=60).stdout.decode("latin-1")
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}


class ExecutablesTest(unittest.TestCase):
    def test_both_builds_have_the_program(self):
        for _, directory in BUILDS:
            with self.subTest(build=str(directory)):
                self.assertTrue((directory / "Tintora.exe").is_file())

    def test_every_executable_imports_only_system_dlls(self):
        for objdump, directory in BUILDS:
            exes = sorted(directory.glob("*.exe"))
            self.assertTrue(exes, f"no executables in {directory}")
            for exe in exes:
                with self.subTest(exe=f"{directory.name}/{exe.name}"):
                    dlls = imported_dlls(objdump, exe)
                    self.assertIn("kernel32.dll", dlls)  # the dump was read at all
                    self.assertEqual(dlls - SYSTEM_DLLS, set())

    def test_the_program_imports_only_what_its_start_up_uses(self):
        for objdump, directory in BUILDS:
            with self.subTest(build=directory.name):
                self.assertEqual(imported_dlls(objdump, directory / "Tintora.exe"), PROGRAM_DLLS)

    def test_the_shipped_program_stays_within_its_size_bar(self):
        _, i686 = BUILDS[0]
        program = i686 / "Tintora.exe"
        size = program.stat().st_size
        print(f"{program}: {size} bytes (limit {PROGRAM_SIZE_LIMIT})", file=sys.stderr)
        self.assertLessEqual(size, PROGRAM_SIZE_LIMIT)


if __name__ == "__main__":
    for argument in sys.argv[1:]:
        objdump, _, directory = argument.partition("=")
        BUILDS.append((objdump, Path(directory)))
    unittest.main(argv=sys.argv[:1], verbosity=2)
