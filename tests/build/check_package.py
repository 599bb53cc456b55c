"""The shipped program's identity and its release, read from the built
files: the version resource and manifest of the i686 Tintora.exe (from its
resource section, as Windows reads them); the zip that scripts/package
writes, made twice to show that its bytes are reproducible; and the Scoop and
winget manifests written for it, held to their schemas' required fields.

    check_package.py <i686 build directory>
"""

import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

import jsonschema
import yaml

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


def project_homepage():
    text = (REPO_ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r'project\(Tintora .*HOMEPAGE_URL "([^"]+)"', text).group(1)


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


class ReleaseCase(unittest.TestCase):
    """The release as scripts/package writes it, into a folder of the test's."""

    @classmethod
    def setUpClass(cls):
        major, minor, patch = project_version()
        cls.version = f"{major}.{minor}.{patch}"
        cls.name = f"Tintora-{cls.version}-win32.zip"
        cls.temp = tempfile.TemporaryDirectory()
        cls.dist = Path(cls.temp.name)
        make_package(cls.dist)
        cls.zip_digest = hashlib.sha256((cls.dist / cls.name).read_bytes()).hexdigest()
        with zipfile.ZipFile(cls.dist / cls.name) as archive:
            cls.names = archive.namelist()
            cls.entries = {name: archive.read(name) for name in cls.names}

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()


class PackageTest(ReleaseCase):
    def test_the_package_holds_the_i686_program_its_read_me_and_licence_and_is_reproducible(self):
        with tempfile.TemporaryDirectory() as again:
            make_package(Path(again))
            self.assertEqual((Path(again) / self.name).read_bytes(), (self.dist / self.name).read_bytes())
        with zipfile.ZipFile(self.dist / self.name) as archive:
            self.assertIsNone(archive.testzip())
        self.assertEqual(self.names, ["Tintora.exe", "README.txt", "LICENSE.txt"])
        exe = self.entries["Tintora.exe"]
        self.assertEqual(exe, (BUILD / "Tintora.exe").read_bytes())
        self.assertEqual(machine_of(exe), I686_MACHINE)
        with tempfile.NamedTemporaryFile(suffix=".exe") as copy:
            copy.write(exe)
            copy.flush()
            self.assertEqual(pe_resources.version_info(copy.name)["ProductName"], "Tintora")
        self.assertEqual((self.dist / "SHA256SUMS").read_text(),
                         f"{self.zip_digest}  {self.name}\n{hashlib.sha256(exe).hexdigest()}  Tintora.exe\n")
        licence = self.entries["LICENSE.txt"].decode("utf-8-sig")
        self.assertEqual(licence.replace("\r\n", "\n"), (REPO_ROOT / "LICENSE").read_text(encoding="utf-8"))
        self.assertTrue(licence.startswith("MIT License"))

    def test_the_read_me_names_the_version_the_hotkey_label_the_program_s_hash_and_smartscreen(self):
        readme = self.entries["README.txt"].decode("utf-8-sig")
        self.assertTrue(readme.startswith(f"Tintora {self.version} - "))
        self.assertNotIn("@", readme)  # every placeholder filled in
        lines = readme.split("\r\n")
        self.assertEqual(len(lines[1]), len(lines[0]))  # the title's underline
        self.assertNotIn("\n", readme.replace("\r\n", ""))  # CRLF throughout
        for words in ("F3", "退出", "notification area", "热键[Yes]", "热键[No]",
                      hashlib.sha256(self.entries["Tintora.exe"]).hexdigest(),
                      "certutil -hashfile Tintora.exe SHA256", "Get-FileHash .\\Tintora.exe", "SmartScreen"):
            self.assertIn(words, readme)

    def test_the_changelog_dates_only_released_versions_and_holds_this_one_s_changes(self):
        changelog = (REPO_ROOT / "CHANGELOG.md").read_text(encoding="utf-8")
        self.assertIn("\n## [Unreleased]\n", changelog)
        tags = set(subprocess.run(["git", "-C", str(REPO_ROOT), "tag", "--list"], check=True,
                                  capture_output=True, text=True).stdout.split())
        released = re.findall(r"\n## \[(\d+\.\d+\.\d+)\] - \d{4}-\d{2}-\d{2}\n", changelog)
        for version in released:  # a dated version is a made release, with its tag
            self.assertIn(f"v{version}", tags, f"{version} is dated, but there is no tag v{version}")
        if self.version not in released:  # not made yet: its changes wait under Unreleased
            unreleased = changelog.split("\n## [Unreleased]\n", 1)[1].split("\n## [", 1)[0]
            self.assertRegex(unreleased, r"\n- \S")


# Scoop's own schema (tests/build/schemas); winget's 1.6.0 schemas are not to
# be had here, so the required fields of its multi-file manifests (version,
# installer and its items, default locale) are checked one by one.
SCOOP_SCHEMA = Path(__file__).resolve().parent / "schemas" / "scoop" / "schema.json"
WINGET_REQUIRED = {
    "version": ("PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"),
    "installer": ("PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"),
    "defaultLocale": ("PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"),
}
WINGET_INSTALLER_ITEM_REQUIRED = ("Architecture", "InstallerUrl", "InstallerSha256")
WINGET_FILES = {"version": "Tintora.Tintora.yaml", "installer": "Tintora.Tintora.installer.yaml",
                "defaultLocale": "Tintora.Tintora.locale.en-US.yaml"}


class ManifestsTest(ReleaseCase):
    def release_url(self):
        return f"{project_homepage()}/releases/download/v{self.version}/{self.name}"

    def test_the_scoop_manifest_is_valid_under_scoop_s_schema_and_names_the_zip_s_address_and_hash(self):
        manifest = json.loads((self.dist / "scoop" / "tintora.json").read_text(encoding="utf-8"))
        validator = jsonschema.Draft7Validator(json.loads(SCOOP_SCHEMA.read_text(encoding="utf-8")))
        self.assertEqual([error.message for error in validator.iter_errors(manifest)], [])
        # The schema has teeth: a field it does not know, or a malformed hash.
        for field, value in (("lisence", "MIT"), ("hash", "sha256:" + "0" * 63)):
            with self.subTest(field=field):
                self.assertFalse(validator.is_valid({**manifest, field: value}))
        self.assertEqual((manifest["version"], manifest["homepage"], manifest["license"]),
                         (self.version, project_homepage(), "MIT"))
        self.assertEqual((manifest["url"], manifest["hash"]), (self.release_url(), self.zip_digest))
        self.assertIn(manifest["bin"], self.names)
        self.assertEqual(manifest["autoupdate"]["url"].replace("$version", self.version), self.release_url())

    def test_the_winget_manifests_have_the_required_fields_and_a_portable_zip_installer(self):
        manifests = {}
        for kind, name in WINGET_FILES.items():
            with self.subTest(manifest=name):
                manifest = yaml.safe_load((self.dist / "winget" / name).read_text(encoding="utf-8"))
                self.assertEqual(sorted(set(WINGET_REQUIRED[kind]) - set(manifest)), [])
                self.assertEqual(manifest["ManifestType"], kind)
                self.assertEqual(manifest["ManifestVersion"], "1.6.0")
                self.assertEqual((manifest["PackageIdentifier"], manifest["PackageVersion"]),
                                 ("Tintora.Tintora", self.version))
                manifests[kind] = manifest
        self.assertEqual(manifests["version"]["DefaultLocale"], manifests["defaultLocale"]["PackageLocale"])
        self.assertEqual(manifests["defaultLocale"]["License"], "MIT")
        installer = manifests["installer"]
        self.assertEqual((installer["InstallerType"], installer["NestedInstallerType"]), ("zip", "portable"))
        self.assertEqual([f["RelativeFilePath"] for f in installer["NestedInstallerFiles"]], ["Tintora.exe"])
        self.assertIn("Tintora.exe", self.names)
        self.assertEqual(len(installer["Installers"]), 1)
        item = installer["Installers"][0]
        self.assertEqual(sorted(set(WINGET_INSTALLER_ITEM_REQUIRED) - set(item)), [])
        self.assertEqual((item["Architecture"], item["InstallerUrl"], item["InstallerSha256"].lower()),
                         ("x86", self.release_url(), self.zip_digest))
        self.assertRegex(item["InstallerSha256"], r"^[A-Fa-f0-9]{64}$")
        self.assertEqual(installer["ReleaseDate"], self.commit_day())

    def commit_day(self):
        day = subprocess.run(["git", "-C", str(REPO_ROOT), "log", "-1", "--format=%cd", "--date=format-local:%Y-%m-%d"],
                             check=True, capture_output=True, text=True, env={**os.environ, "TZ": "UTC"})
        return day.stdout.strip()


if __name__ == "__main__":
    BUILD = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
