"""The project itself carries how the program is built. Configured as the
README's MSYS2 build does, with a native-style compiler and no toolchain file,
every source compiles and every executable links with the same flags as in
the cross build made with the toolchain file, so that build, too, gives the
one static, small program.

    check_build_without_toolchain_file.py <i686 build directory>

The compilers are the i686 cross compilers, named on the command line as an
MSYS2 shell finds its own; libpng and zlib are the ones the cross build found.
"""

import json
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
TRIPLET = "i686-w64-mingw32"
CROSS_BUILD = None
# Where the libraries are is not how the program is built: taken as found.
LIBRARY_CACHE_ENTRIES = ("PNG_LIBRARY_RELEASE", "PNG_PNG_INCLUDE_DIR", "ZLIB_LIBRARY_RELEASE",
                         "ZLIB_INCLUDE_DIR")


def cache_entries(build):
    text = (build / "CMakeCache.txt").read_text(encoding="utf-8")
    return {name: value for name, value in re.findall(r"^(\w+):\w+=(.*)$", text, re.MULTILINE)}


def compile_commands(build):
    commands = json.loads((build / "compile_commands.json").read_text(encoding="utf-8"))
    return {entry["file"]: entry["command"].replace(str(build), "<build>") for entry in commands}


def link_flags(build):
    """LINK_FLAGS of every executable's link step in build.ninja."""
    flags = {}
    target = None
    for line in (build / "build.ninja").read_text(encoding="utf-8").splitlines():
        link = re.match(r"build (\S+\.exe): CXX_EXECUTABLE_LINKER", line)
        if link:
            target = link.group(1)
        elif target and line.strip().startswith("LINK_FLAGS = "):
            flags[target] = sorted(line.split("=", 1)[1].split())
        elif not line.startswith(" "):
            target = None
    return flags


class BuildWithoutToolchainFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.plain = Path(cls.temp.name)
        found = cache_entries(CROSS_BUILD)
        subprocess.run(
            ["cmake", "-S", str(REPO_ROOT), "-B", str(cls.plain), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_SYSTEM_NAME=Windows",
             f"-DCMAKE_C_COMPILER={TRIPLET}-gcc-posix", f"-DCMAKE_CXX_COMPILER={TRIPLET}-g++-posix",
             f"-DCMAKE_RC_COMPILER={TRIPLET}-windres"]
            + [f"-D{name}={found[name]}" for name in LIBRARY_CACHE_ENTRIES],
            check=True, stdout=subprocess.DEVNULL, timeout=300)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_every_source_compiles_with_the_same_flags(self):
        plain, cross = compile_commands(self.plain), compile_commands(CROSS_BUILD)
        self.assertEqual(sorted(plain), sorted(cross))
        for source, command in cross.items():
            with self.subTest(source=Path(source).name):
                self.assertEqual(plain[source], command)

    def test_every_executable_links_static_and_stripped_with_the_same_flags(self):
        plain, cross = link_flags(self.plain), link_flags(CROSS_BUILD)
        self.assertIn("Tintora.exe", plain)
        self.assertEqual(plain, cross)
        for flag in ("-static", "-static-libgcc", "-static-libstdc++", "-s"):
            self.assertIn(flag, plain["Tintora.exe"])


if __name__ == "__main__":
    CROSS_BUILD = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
