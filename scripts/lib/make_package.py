"""Writes the release: <dist>/Tintora-<version>-win32.zip holding the i686
Tintora.exe, the read-me for Windows users and the licence; <dist>/SHA256SUMS
for the zip and the program; and, for that zip, a Scoop manifest
(<dist>/scoop/tintora.json) and a winget manifest in its three files
(<dist>/winget/Tintora.Tintora*.yaml: version, installer, default locale).

    make_package.py <i686 build directory> <dist directory>

The zip is reproducible: its entries come in a fixed order with a fixed
time stamp and fixed attributes, so the same program and texts give the
same bytes. The release date in the winget manifest is the day of the commit
packaged (or of SOURCE_DATE_EPOCH, where set), so it too stays the same. The version and the project's address are the ones CMake wrote
for the build; the zip's address is its place on the releases page.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile
from datetime import datetime, timezone
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
README = REPO_ROOT / "docs" / "README-windows.txt.in"
LICENSE = REPO_ROOT / "LICENSE"
# The earliest time a zip can hold; any fixed time would do.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)

PACKAGE_ID = "Tintora.Tintora"
PUBLISHER = "Tintora developers"
LICENSE_NAME = "MIT"
DESCRIPTION = "A small colour picker: the exact colour of any pixel on the screen, in forms you can paste"
WINGET_MANIFEST_VERSION = "1.6.0"
WINGET_SCHEMA = "https://aka.ms/winget-manifest.{kind}.1.6.0.schema.json"


def generated_define(build, name):
    header = (build / "generated" / "version.h").read_text(encoding="utf-8")
    return re.search(rf'#define {name} "([^"]+)"', header).group(1)


def release_date():
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", str(REPO_ROOT), "log", "-1", "--format=%ct"],
        check=True, capture_output=True, text=True).stdout
    return datetime.fromtimestamp(int(epoch), timezone.utc).strftime("%Y-%m-%d")


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def add(archive, name, data):
    entry = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 0  # MS-DOS: no Unix permissions recorded
    entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
    archive.writestr(entry, data, compresslevel=9)


def windows_text(text):
    """UTF-8 with a byte-order mark and CRLF line ends, as Notepad reads best."""
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def read_me(version, exe):
    title = f"Tintora {version} - a colour picker for the Windows desktop"
    text = README.read_bytes().decode("utf-8-sig")
    for key, value in (("VERSION", version), ("UNDERLINE", "=" * len(title)), ("EXE_SHA256", sha256(exe))):
        text = text.replace(f"@{key}@", value)
    return windows_text(text)


def yaml_document(kind, fields):
    """A winget manifest: YAML whose strings are all JSON-quoted, which YAML
    reads as they are (a hash of digits stays a string)."""
    lines = [f"# yaml-language-server: $schema={WINGET_SCHEMA.format(kind=kind)}"]

    def emit(value, indent, key_prefix):
        if isinstance(value, dict):
            first = True
            for key, item in value.items():
                prefix = key_prefix if first else " " * len(key_prefix)
                first = False
                if isinstance(item, (dict, list)):
                    lines.append(f"{' ' * indent}{prefix}{key}:")
                    emit(item, indent + 2, "")
                else:
                    lines.append(f"{' ' * indent}{prefix}{key}: {json.dumps(item, ensure_ascii=False)}")
        else:
            for item in value:
                emit(item, indent, "- ")
    emit(fields, 0, "")
    return "\n".join(lines) + "\n"


def winget_manifests(version, homepage, url, digest, date):
    common = {"PackageIdentifier": PACKAGE_ID, "PackageVersion": version}
    return {
        f"{PACKAGE_ID}.yaml": yaml_document("version", {
            **common, "DefaultLocale": "en-US",
            "ManifestType": "version", "ManifestVersion": WINGET_MANIFEST_VERSION}),
        f"{PACKAGE_ID}.installer.yaml": yaml_document("installer", {
            **common,
            "InstallerType": "zip",
            "NestedInstallerType": "portable",
            "NestedInstallerFiles": [{"RelativeFilePath": "Tintora.exe", "PortableCommandAlias": "tintora"}],
            "Installers": [{"Architecture": "x86", "InstallerUrl": url, "InstallerSha256": digest.upper()}],
            "ReleaseDate": date,
            "ManifestType": "installer", "ManifestVersion": WINGET_MANIFEST_VERSION}),
        f"{PACKAGE_ID}.locale.en-US.yaml": yaml_document("defaultLocale", {
            **common, "PackageLocale": "en-US",
            "Publisher": PUBLISHER, "PublisherUrl": homepage,
            "PackageName": "Tintora", "PackageUrl": homepage,
            "License": LICENSE_NAME, "LicenseUrl": f"{homepage}/blob/v{version}/LICENSE",
            "ShortDescription": DESCRIPTION,
            "ReleaseNotesUrl": f"{homepage}/releases/tag/v{version}",
            "ManifestType": "defaultLocale", "ManifestVersion": WINGET_MANIFEST_VERSION}),
    }


def scoop_manifest(version, homepage, url, digest, zip_name_pattern):
    return json.dumps({
        "version": version,
        "description": DESCRIPTION,
        "homepage": homepage,
        "license": LICENSE_NAME,
        "url": url,
        "hash": digest,
        "bin": "Tintora.exe",
        "shortcuts": [["Tintora.exe", "Tintora"]],
        "checkver": "github",
        "autoupdate": {"url": f"{homepage}/releases/download/v$version/{zip_name_pattern}"},
    }, indent=4, ensure_ascii=False) + "\n"


def main():
    build, dist = Path(sys.argv[1]), Path(sys.argv[2])
    version = generated_define(build, "TINTORA_VERSION_TEXT")
    homepage = generated_define(build, "TINTORA_HOMEPAGE_URL")
    zip_name = f"Tintora-{version}-win32.zip"
    exe = (build / "Tintora.exe").read_bytes()

    dist.mkdir(parents=True, exist_ok=True)
    package = dist / zip_name
    with zipfile.ZipFile(package, "w") as archive:
        add(archive, "Tintora.exe", exe)
        add(archive, "README.txt", read_me(version, exe))
        add(archive, "LICENSE.txt", windows_text(LICENSE.read_text(encoding="utf-8")))
    digest = sha256(package.read_bytes())
    (dist / "SHA256SUMS").write_text(f"{digest}  {zip_name}\n{sha256(exe)}  Tintora.exe\n", encoding="ascii")

    url = f"{homepage}/releases/download/v{version}/{zip_name}"
    (dist / "scoop").mkdir(exist_ok=True)
    (dist / "scoop" / "tintora.json").write_text(
        scoop_manifest(version, homepage, url, digest, "Tintora-$version-win32.zip"), encoding="utf-8")
    (dist / "winget").mkdir(exist_ok=True)
    for name, text in winget_manifests(version, homepage, url, digest, release_date()).items():
        (dist / "winget" / name).write_text(text, encoding="utf-8")
    print(package)


if __name__ == "__main__":
    main()
