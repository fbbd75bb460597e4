#!/usr/bin/env python3
"""Packs a built quilvex.exe into the release artefacts:

    TQ-Quilvex-<version>-win64.zip   quilvex.exe, the shipped .lng files, README.txt, LICENSE.txt
    TQ-Quilvex-<version>-setup.exe   the per-user installer (installer/quilvex.nsi, makensis)
    SHA256SUMS                       both, in the format of sha256sum

<version> is the file version in quilvex.exe's own version resource, with trailing ".0" groups
trimmed as the About box does; the installer carries the same numbers in its version resource.

    scripts/package.py --exe build/win/quilvex.exe --out dist [--source .]
"""

import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile
from pathlib import Path

FIXED_INFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def file_version(exe: Path) -> tuple:
    """The four numbers of the VS_FIXEDFILEINFO in a PE file's version resource."""
    data = exe.read_bytes()
    at = data.find(FIXED_INFO_SIGNATURE)
    if at < 0:
        sys.exit(f"{exe}: no version resource")
    _sig, _struc, ms, ls = struct.unpack_from("<4I", data, at)
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def trim_version(text: str) -> str:
    """Trailing ".0" groups trimmed the way the About box does: when the text is longer than
    four characters, a final ".0" goes, then once more from what is left (1.0.0.0 -> 1.0)."""
    if len(text) > 4:
        for _ in range(2):
            if text.endswith(".0"):
                text = text[:-2]
    return text


def crlf(text: str) -> bytes:
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def stage_files(args, version: str, stage: Path) -> list:
    """Copies what the user gets into the stage folder; returns the names in zip order."""
    if stage.exists():
        shutil.rmtree(stage)
    stage.mkdir(parents=True)
    src = args.source
    shutil.copy2(args.exe, stage / "quilvex.exe")
    lng = sorted(p.name for p in (src / "lang").glob("*.lng"))
    for name in lng:
        shutil.copy2(src / "lang" / name, stage / name)
    readme = (src / "installer" / "README.txt").read_text(encoding="utf-8")
    (stage / "README.txt").write_bytes(crlf(readme.replace("@VERSION@", version)))
    licence = (src / "LICENSE.txt").read_text(encoding="utf-8")
    (stage / "LICENSE.txt").write_bytes(crlf(licence))
    # Only for the installer: its icon, and the lists of language files it installs and removes.
    shutil.copy2(src / "res" / "app.ico", stage / "app.ico")
    lines = ["!macro INSTALL_LANGUAGE_FILES"]
    lines += [f'  File "${{STAGE}}\\{name}"' for name in lng]
    lines += ["!macroend", "!macro UNINSTALL_LANGUAGE_FILES"]
    lines += [f'  Delete "$INSTDIR\\{name}"' for name in lng]
    lines += ["!macroend", ""]
    (stage / "files.nsh").write_text("\n".join(lines), encoding="utf-8")
    return ["quilvex.exe"] + lng + ["README.txt", "LICENSE.txt"]


def write_zip(path: Path, stage: Path, names: list, stamp: float) -> None:
    date = time.gmtime(max(stamp, 315532800))[:6]  # zip dates start in 1980
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, (stage / name).read_bytes())


def sha256(path: Path) -> str:
    h = hashlib.sha256()
    with path.open("rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", type=Path, required=True, help="the built quilvex.exe")
    parser.add_argument("--out", type=Path, required=True, help="folder for the artefacts")
    parser.add_argument("--source", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree (lang/, installer/, LICENSE.txt, res/app.ico)")
    parser.add_argument("--makensis", default="makensis")
    args = parser.parse_args()
    args.source = args.source.resolve()

    numbers = file_version(args.exe)
    version4 = ".".join(str(n) for n in numbers)
    version = trim_version(version4)
    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    for old in list(out.glob("TQ-Quilvex-*")) + [out / "SHA256SUMS"]:
        if old.is_file():
            old.unlink()
    stage = out / "stage"
    names = stage_files(args, version, stage)

    stamp = float(os.environ.get("SOURCE_DATE_EPOCH", args.exe.stat().st_mtime))
    zip_path = out / f"TQ-Quilvex-{version}-win64.zip"
    write_zip(zip_path, stage, names, stamp)

    setup_path = out / f"TQ-Quilvex-{version}-setup.exe"
    # makensis takes Windows-style paths in its script; on Linux it accepts "/" and "\" alike.
    subprocess.run([args.makensis, "-V2", "-NOCD", f"-DVERSION={version}",
                    f"-DVERSION4={version4}", f"-DSTAGE={stage}", f"-DOUTFILE={setup_path}",
                    str(args.source / "installer" / "quilvex.nsi")], check=True)

    sums = "".join(f"{sha256(p)}  {p.name}\n" for p in (zip_path, setup_path))
    (out / "SHA256SUMS").write_text(sums, encoding="ascii")
    shutil.rmtree(stage)
    for p in (zip_path, setup_path):
        print(f"{p}  {p.stat().st_size} bytes")


if __name__ == "__main__":
    main()
