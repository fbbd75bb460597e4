#!/usr/bin/env python3
"""Packs a built quilvex.exe into the release artefacts:

    TQ-Quilvex-<version>-win64.zip   one folder, "TQ Quilvex", holding quilvex.exe, the shipped
                                     .lng files, README.txt and LICENSE.txt
    TQ-Quilvex-<version>-setup.exe   the per-user installer (installer/quilvex.nsi, makensis)
    SHA256SUMS                       both, in the format of sha256sum
    winget/                          a winget manifest set for the installer (version, installer
                                     and default-locale files)
    scoop/tq-quilvex.json            a Scoop app manifest for the zip

<version> is the file version in quilvex.exe's own version resource, with trailing ".0" groups
trimmed as the About box does; the installer carries the same numbers in its version resource.
The manifests name the downloads by --download-url, a pattern in which {version} and {file}
stand for the version and the file's name.

    scripts/package.py --exe build/win/quilvex.exe --out dist [--source .] [--download-url P]
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zipfile
from pathlib import Path

FIXED_INFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)

# The folder the zip unpacks into, and the files it holds beside quilvex.exe come after it.
ZIP_FOLDER = "TQ Quilvex"
# Where a release's files are downloaded from, unless --download-url (scripts/release.sh:
# QUILVEX_DOWNLOAD_URL) says otherwise.
DEFAULT_DOWNLOAD_URL = "https://www.quilvex.org/releases/{version}/{file}"
WINGET_ID = "TQQuilvex.Quilvex"
WINGET_MANIFEST_VERSION = "1.28.0"
SCOOP_NAME = "tq-quilvex"
DESCRIPTION = ("Keeps up to 100 text snippets, each with a global hotkey that puts it into the "
               "field you are typing in, in any program.")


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
    # Only for the installer: its icon, and the files it installs beside quilvex.exe, each given
    # to a macro of the script.
    shutil.copy2(src / "res" / "app.ico", stage / "app.ico")
    beside = lng + ["README.txt", "LICENSE.txt"]
    lines = ["!macro FOR_EACH_PROGRAM_FILE what"]
    lines += [f'  !insertmacro ${{what}} "{name}"' for name in beside]
    lines += ["!macroend", ""]
    (stage / "files.nsh").write_text("\n".join(lines), encoding="utf-8")
    return ["quilvex.exe"] + beside


def write_zip(path: Path, stage: Path, names: list, stamp: float) -> None:
    date = time.gmtime(max(stamp, 315532800))[:6]  # zip dates start in 1980
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        # One folder of its own, so that "extract here" makes one folder, not a scatter of files.
        folder = zipfile.ZipInfo(ZIP_FOLDER + "/", date_time=date)
        folder.external_attr = (0o40755 << 16) | 0x10  # a directory, for Unix and Windows
        z.writestr(folder, b"")
        for name in names:
            info = zipfile.ZipInfo(f"{ZIP_FOLDER}/{name}", date_time=date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, (stage / name).read_bytes())


def sha256(path: Path) -> str:
    h = hashlib.sha256()
    with path.open("rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def nsi_defines(nsi: Path) -> dict:
    """The plain defines of the installer script: !define NAME "text" or !define NAME word."""
    found = {}
    for line in nsi.read_text(encoding="utf-8").splitlines():
        m = re.match(r'!define\s+(\w+)\s+(?:"([^"$]*)"|([^\s"$\\]+))\s*$', line)
        if m:
            found[m.group(1)] = m.group(2) if m.group(2) is not None else m.group(3)
    return found


def yaml_text(value) -> str:
    """A YAML scalar: strings double-quoted (the JSON escapes are YAML's too), numbers as they
    are."""
    return json.dumps(value, ensure_ascii=False) if isinstance(value, str) else str(value)


def yaml_lines(value, indent: int = 0) -> list:
    """Block-style YAML for the nested dicts, lists and scalars of a manifest."""
    pad = " " * indent
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                lines.append(f"{pad}{key}:")
                lines += yaml_lines(item, indent + 2)
            else:
                lines.append(f"{pad}{key}: {yaml_text(item)}")
    else:
        for item in value:
            if isinstance(item, dict):
                inner = yaml_lines(item, indent + 2)
                lines.append(f"{pad}- {inner[0].lstrip()}")
                lines += inner[1:]
            else:
                lines.append(f"{pad}- {yaml_text(item)}")
    return lines


def write_yaml(path: Path, schema: str, manifest: dict) -> None:
    header = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{schema}.schema.json"
    path.write_text("\n".join([header, ""] + yaml_lines(manifest)) + "\n", encoding="utf-8")


# What Setup's own exit codes (the installer script's EXITCODE_ defines) mean to winget; each
# stops the setup with nothing installed. The uninstaller's codes are not winget's to read.
SETUP_EXIT_CODES = {
    "EXITCODE_STILL_RUNNING": "packageInUse",  # a running copy did not exit
    "EXITCODE_FOLDER_TAKEN": "custom",         # the folder holds other programs' files
    "EXITCODE_FOLDER_ACCESS": "custom",        # a folder could not be made or made private
}
# The installer system's own codes that winget is told about: 1 is a cancel by the user (2, a stop
# by the script or an error, is a plain failure).
NSIS_EXIT_CODES = {1: "cancelledByUser"}


def expected_return_codes(defines: dict) -> list:
    """The ExpectedReturnCodes of the winget installer manifest, from the script's defines."""
    codes = [{"InstallerReturnCode": code, "ReturnResponse": response}
             for code, response in NSIS_EXIT_CODES.items()]
    for name, response in SETUP_EXIT_CODES.items():
        entry = {"InstallerReturnCode": int(defines[name]), "ReturnResponse": response}
        if response == "custom":
            entry["ReturnResponseUrl"] = defines["WEBSITE"]
        codes.append(entry)
    return codes


def write_manifests(out: Path, version: str, setup_path: Path, zip_path: Path,
                    download_url: str, nsi: Path) -> list:
    """The winget manifest set for the installer and the Scoop manifest for the zip, in out/;
    returns the files written. The Apps & Features entry is the one the installer writes (its
    script's defines), so that winget finds the installed program by it."""
    defines = nsi_defines(nsi)
    product, publisher, website = defines["PRODUCT"], defines["PUBLISHER"], defines["WEBSITE"]

    def url(path: Path) -> str:
        return download_url.format(version=version, file=path.name)

    mv = WINGET_MANIFEST_VERSION
    common = {"PackageIdentifier": WINGET_ID, "PackageVersion": version}

    winget = out / "winget"
    if winget.exists():
        shutil.rmtree(winget)
    winget.mkdir(parents=True)
    files = [winget / f"{WINGET_ID}.yaml", winget / f"{WINGET_ID}.installer.yaml",
             winget / f"{WINGET_ID}.locale.en-US.yaml"]
    write_yaml(files[0], f"version.{mv}", {
        **common, "DefaultLocale": "en-US", "ManifestType": "version", "ManifestVersion": mv})
    write_yaml(files[1], f"installer.{mv}", {
        **common,
        "InstallerType": "nullsoft",
        "Scope": "user",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
        "ExpectedReturnCodes": expected_return_codes(defines),
        # A newer setup installs over the installed copy in place.
        "UpgradeBehavior": "install",
        "AppsAndFeaturesEntries": [{"DisplayName": product, "Publisher": publisher,
                                    "DisplayVersion": version}],
        "Installers": [{"Architecture": "x64", "InstallerUrl": url(setup_path),
                        "InstallerSha256": sha256(setup_path).upper()}],
        "ManifestType": "installer", "ManifestVersion": mv})
    write_yaml(files[2], f"defaultLocale.{mv}", {
        **common,
        "PackageLocale": "en-US",
        "Publisher": publisher,
        "PublisherUrl": website,
        "PackageName": product,
        "PackageUrl": website,
        "License": "Freeware",
        "Copyright": f"Copyright (c) 2026 {publisher}",
        "ShortDescription": DESCRIPTION,
        "Tags": ["snippets", "hotkeys", "text-expansion", "clipboard", "tray"],
        "ManifestType": "defaultLocale", "ManifestVersion": mv})

    scoop = out / "scoop"
    if scoop.exists():
        shutil.rmtree(scoop)
    scoop.mkdir(parents=True)
    files.append(scoop / f"{SCOOP_NAME}.json")
    # The settings file lives in the user's AppData, not in the app's folder: nothing to persist.
    files[-1].write_text(json.dumps({
        "version": version,
        "description": DESCRIPTION,
        "homepage": website,
        "license": "Freeware",
        "url": url(zip_path),
        "hash": sha256(zip_path),
        "extract_dir": ZIP_FOLDER,
        "bin": "quilvex.exe",
        "shortcuts": [["quilvex.exe", product]],
    }, indent=4, ensure_ascii=False) + "\n", encoding="utf-8")
    return files


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", type=Path, required=True, help="the built quilvex.exe")
    parser.add_argument("--out", type=Path, required=True, help="folder for the artefacts")
    parser.add_argument("--source", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree (lang/, installer/, LICENSE.txt, res/app.ico)")
    parser.add_argument("--makensis", default="makensis")
    parser.add_argument("--download-url", default=DEFAULT_DOWNLOAD_URL,
                        help="where the manifests say the files are: a pattern with {version} "
                             "and {file}")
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
                    f"-DEXTERNAL_NAMES={args.source / 'base' / 'ExternalNames.h'}",
                    str(args.source / "installer" / "quilvex.nsi")], check=True)

    sums = "".join(f"{sha256(p)}  {p.name}\n" for p in (zip_path, setup_path))
    (out / "SHA256SUMS").write_text(sums, encoding="ascii")
    shutil.rmtree(stage)
    manifests = write_manifests(out, version, setup_path, zip_path, args.download_url,
                                args.source / "installer" / "quilvex.nsi")
    for p in (zip_path, setup_path):
        print(f"{p}  {p.stat().st_size} bytes")
    for p in manifests:
        print(p)


if __name__ == "__main__":
    main()
