"""Reads resources out of a Windows executable's resource section, the way
Windows itself finds them: the VERSIONINFO strings and fixed fields, and the
manifest. Standard library only."""

import struct
from pathlib import Path

RT_VERSION = 16
RT_MANIFEST = 24


def _sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    sections = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(count)]
    return rsrc_rva, [(va, vsize, raw_size, raw) for _, vsize, va, raw_size, raw in sections]


def _offset(sections, rva):
    for va, vsize, raw_size, raw in sections:
        if va <= rva < va + max(vsize, raw_size):
            return raw + rva - va
    raise ValueError(f"RVA {rva:#x} is in no section")


def resource(path, type_id, name_id=None):
    """The bytes of the first resource of this type (and numeric name)."""
    data = Path(path).read_bytes()
    rsrc_rva, sections = _sections(data)
    base = _offset(sections, rsrc_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield ident, target

    def first_leaf(target):
        while target & 0x80000000:
            target = next(entries(target & 0x7FFFFFFF))[1]
        rva, size = struct.unpack_from("<II", data, base + target)
        return data[_offset(sections, rva):_offset(sections, rva) + size]

    for ident, target in entries(0):
        if ident == type_id:
            for name, leaf in entries(target & 0x7FFFFFFF):
                if name_id is None or name == name_id:
                    return first_leaf(leaf)
    return None


def version_info(path):
    """{'FileVersion': '1.0.0', ..., '_fixed_file_version': (1, 0, 0, 0)}."""
    block = resource(path, RT_VERSION)
    if block is None:
        return None
    values = {}

    def walk(offset, end):
        while offset < end:
            length, value_length, kind = struct.unpack_from("<HHH", block, offset)
            if length == 0:
                return
            key_end = block.index(b"\0\0", offset + 6)
            while (key_end - offset) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[offset + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            children = value + (value_length * 2 if kind == 1 else value_length)
            if key == "VS_VERSION_INFO":
                ms, ls, pms, pls = struct.unpack_from("<IIII", block, value + 8)
                values["_fixed_file_version"] = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            elif kind == 1 and value_length:
                values[key] = block[value:value + value_length * 2].decode("utf-16-le").rstrip("\0")
            walk((children + 3) & ~3, offset + length)
            offset = (offset + length + 3) & ~3

    walk(0, len(block))
    return values
