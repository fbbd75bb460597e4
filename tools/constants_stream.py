#!/usr/bin/env python3
"""Writes the DKLANG_CONSTS stream (the built-in text constants of quilvex.exe) from the source
table i18n/BuiltInConstants.txt, as a binary file for the resource compiler and as a C++ header
with the same bytes for host programs and tests.

Stream layout (little-endian): uint8 version 3, uint8 flag 1, int32 count, then per constant
uint16 name length, name in UTF-16LE, uint16 text length, text in UTF-16LE (lengths in UTF-16
code units), in ascending ordinal order of name.

usage: constants_stream.py SOURCE.txt OUT.bin OUT.h
"""
import re
import struct
import sys

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")


def unescape(value):
    out = []
    i = 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            n = value[i + 1]
            if n == "n":
                out.append("\r\n")
                i += 2
                continue
            if n == "t":
                out.append("\t")
                i += 2
                continue
            if n == "\\":
                out.append("\\")
                i += 2
                continue
            if n.isdigit() and n.isascii() and i + 2 < len(value) and value[i + 2].isdigit() and value[i + 2].isascii():
                out.append(chr(int(value[i + 1:i + 3])))
                i += 3
                continue
        out.append(c)
        i += 1
    return "".join(out)


def read_table(path):
    constants = {}
    with open(path, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            name, sep, text = line.partition("=")
            name = name.strip()
            if not sep or not IDENT.match(name):
                sys.exit(f"{path}:{number}: expected Name=Text")
            if name.upper() in (n.upper() for n in constants):
                sys.exit(f"{path}:{number}: {name} given twice")
            constants[name] = unescape(text.strip())
    return constants


def utf16_units(s):
    return s.encode("utf-16-le")


def stream_bytes(constants):
    out = bytearray(struct.pack("<BBi", 3, 1, len(constants)))
    # Ordinal order of the UTF-16 code units, as the reader expects.
    for name in sorted(constants, key=utf16_units):
        for s in (name, constants[name]):
            units = utf16_units(s)
            if len(units) // 2 > 0xFFFF:
                sys.exit(f"{name}: longer than 65535 UTF-16 code units")
            out += struct.pack("<H", len(units) // 2) + units
    return bytes(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, out_bin, out_h = sys.argv[1:]
    data = stream_bytes(read_table(source))
    write_if_changed(out_bin, data)
    lines = [", ".join(f"0x{b:02X}" for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    header = (
        "#pragma once\n"
        "// Written by tools/constants_stream.py from i18n/BuiltInConstants.txt: the bytes of the\n"
        "// DKLANG_CONSTS resource of quilvex.exe.\n"
        "#include <string_view>\n\n"
        "namespace quilvex {\n\n"
        "inline constexpr unsigned char kBuiltInConstantsStreamBytes[] = {\n    "
        + ",\n    ".join(lines)
        + "};\n\n"
        "inline std::string_view BuiltInConstantsStream() {\n"
        "  return {reinterpret_cast<const char*>(kBuiltInConstantsStreamBytes),\n"
        "          sizeof kBuiltInConstantsStreamBytes};\n"
        "}\n\n"
        "}  // namespace quilvex\n"
    )
    write_if_changed(out_h, header.encode("ascii"))


if __name__ == "__main__":
    main()
