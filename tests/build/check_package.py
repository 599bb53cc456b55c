"""The shipped program's identity and its release package, read from the
built files: the version resource and manifest of the i686 Tintora.exe (from
its resource section, as Windows reads them), and the zip that
scripts/package writes, made twice to show that its bytes are reproducible.

    check_package.py <i686 build directory>
"""

import hashlib
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pe_resources  # noqa: E402

REPO_ROOT = Path(__file__).resolve().parents[2]
MAKE_PACKAGE = REPO_ROOT / "scripts" / "lib" / "make_package.py"
I686_MACHINE = 0x14C
BUILD = None


def project_version():
    text = (REPO_ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Tintora VERSION (\d+)\.(\d+)\.(\d+)", text).groups()


def machine_of(exe_bytes):
    pe = struct.unpack_from("<I", exe_bytes, 0x3C)[0]
    return struct.unpack_from("<H", exe_bytes, pe + 4)[0]


def make_package(dist):
    subprocess.run([sys.executable, str(MAKE_PACKAGE), str(BUILD), str(dist)], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)


class ProgramIdentityTest(unittest.TestCase):
    def test_the_version_resource_names_the_program_and_its_version(self):
        major, minor, patch = project_version()
        info = pe_resources.version_info(BUILD / "Tintora.exe")
        self.assertIsNotNone(info, "no VERSIONINFO resource")
        self.assertEqual(info["_fixed_file_version"], (int(major), int(minor), int(patch), 0))
        self.assertEqual(info["FileVersion"], f"{major}.{minor}.{patch}")
        self.assertEqual(info["ProductVersion"], f"{major}.{minor}.{patch}")
        self.assertEqual(info["ProductName"], "Tintora")
        self.assertEqual(info["OriginalFilename"], "Tintora.exe")
        self.assertEqual(info["FileDescription"], "Tintora colour picker")
        self.assertIn("Copyright", info["LegalCopyright"])

    def test_the_manifest_carries_the_version_the_supported_systems_and_as_invoker(self):
        major, minor, patch = project_version()
        manifest = pe_resources.resource(BUILD / "Tintora.exe", pe_resources.RT_MANIFEST, 1).decode()
        self.assertIn(f'name="Tintora" version="{major}.{minor}.{patch}.0"', manifest)
        self.assertEqual(len(re.findall(r"<supportedOS Id=", manifest)), 4)
        self.assertIn('level="asInvoker" uiAccess="false"', manifest)
        self.assertIn('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', manifest)
        self.assertNotIn("dpiAware", manifest)


class PackageTest(unittest.TestCase):
    def test_the_package_holds_the_i686_program_and_its_read_me_and_is_reproducible(self):
        major, minor, patch = project_version()
        name = f"Tintora-{major}.{minor}.{patch}-win32.zip"
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            make_package(Path(first))
            make_package(Path(second))
            package = Path(first) / name
            self.assertEqual(package.read_bytes(), (Path(second) / name).read_bytes())
            digest = hashlib.sha256(package.read_bytes()).hexdigest()
            self.assertEqual((Path(first) / "SHA256SUMS").read_text(), f"{digest}  {name}\n")
            with zipfile.ZipFile(package) as archive:
                self.assertEqual(archive.namelist(), ["Tintora.exe", "README.txt"])
                self.assertIsNone(archive.testzip())
                exe = archive.read("Tintora.exe")
                readme = archive.read("README.txt").decode("utf-8-sig")
        self.assertEqual(exe, (BUILD / "Tintora.exe").read_bytes())
        self.assertEqual(machine_of(exe), I686_MACHINE)
        with tempfile.NamedTemporaryFile(suffix=".exe") as copy:
            copy.write(exe)
            copy.flush()
            self.assertEqual(pe_resources.version_info(copy.name)["ProductName"], "Tintora")
        self.assertIn("\r\n", readme)
        for words in ("F3", "退出", "notification area"):
            self.assertIn(words, readme)


if __name__ == "__main__":
    BUILD = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
