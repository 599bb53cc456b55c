"""Writes the release package: <dist>/Tintora-<version>-win32.zip holding the
i686 Tintora.exe and the read-me for Windows users, and <dist>/SHA256SUMS.

    make_package.py <i686 build directory> <dist directory>

The zip is reproducible: its entries come in a fixed order with a fixed
time stamp and fixed attributes, so the same program and read-me give the
same bytes. The version is the one CMake wrote for the build.
"""

import hashlib
import re
import sys
import zipfile
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
README = REPO_ROOT / "docs" / "README-windows.txt"
# The earliest time a zip can hold; any fixed time would do.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def version_of(build):
    header = (build / "generated" / "version.h").read_text(encoding="utf-8")
    return re.search(r'#define TINTORA_VERSION_TEXT "([^"]+)"', header).group(1)


def add(archive, name, data):
    entry = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 0  # MS-DOS: no Unix permissions recorded
    entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
    archive.writestr(entry, data, compresslevel=9)


def main():
    build, dist = Path(sys.argv[1]), Path(sys.argv[2])
    version = version_of(build)
    dist.mkdir(parents=True, exist_ok=True)
    package = dist / f"Tintora-{version}-win32.zip"
    with zipfile.ZipFile(package, "w") as archive:
        add(archive, "Tintora.exe", (build / "Tintora.exe").read_bytes())
        add(archive, "README.txt", README.read_bytes())
    digest = hashlib.sha256(package.read_bytes()).hexdigest()
    (dist / "SHA256SUMS").write_text(f"{digest}  {package.name}\n", encoding="ascii")
    print(package)


if __name__ == "__main__":
    main()
