#!/usr/bin/env python3
"""The release artefacts in a dist folder: the portable zip holds one folder, "TQ Quilvex", and in
it exactly quilvex.exe, the shipped language files, README.txt and LICENSE.txt (the build's exe,
the sources' files), both artefacts carry one version in their names, and SHA256SUMS verifies
both.

    check_zip.py DIST BUILT_EXE SOURCE_TREE
"""
import subprocess
import sys
import zipfile
from pathlib import Path


def fail(message: str) -> None:
    sys.exit(f"FAILED: {message}")


def main() -> None:
    dist, exe, source = (Path(a) for a in sys.argv[1:4])
    sums = dist / "SHA256SUMS"
    if not sums.is_file():
        fail(f"{sums} is missing (is makensis installed?)")
    names = [line.split("  ", 1)[1] for line in sums.read_text(encoding="ascii").splitlines()]
    zips = [n for n in names if n.startswith("TQ-Quilvex-") and n.endswith("-win64.zip")]
    if len(names) != 2 or len(zips) != 1:
        fail(f"SHA256SUMS names {names}")
    version = zips[0][len("TQ-Quilvex-"):-len("-win64.zip")]
    if f"TQ-Quilvex-{version}-setup.exe" not in names:
        fail(f"no installer of version {version} in {names}")
    if subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=dist).returncode:
        fail("SHA256SUMS does not verify")

    lng = sorted(p.name for p in (source / "lang").glob("*.lng"))
    if not lng:
        fail("no language files in the sources")
    folder = "TQ Quilvex/"
    with zipfile.ZipFile(dist / zips[0]) as z:
        if z.testzip() is not None:
            fail("the zip is damaged")
        listing = sorted(z.namelist())
        # Nothing beside the folder: "extract here" makes that one folder.
        expected = sorted([folder] + [folder + n for n in
                                      ["quilvex.exe", "README.txt", "LICENSE.txt"] + lng])
        if listing != expected:
            fail(f"the zip holds {listing}, not {expected}")
        if not z.getinfo(folder).is_dir():
            fail(f"{folder} is not a folder in the zip")
        if z.read(folder + "quilvex.exe") != exe.read_bytes():
            fail("the zip's quilvex.exe is not the built one")
        for name in lng:
            if z.read(folder + name) != (source / "lang" / name).read_bytes():
                fail(f"the zip's {name} differs from lang/{name}")
        licence = (source / "LICENSE.txt").read_text(encoding="utf-8").replace("\n", "\r\n")
        if z.read(folder + "LICENSE.txt").decode("utf-8") != licence:
            fail("the zip's LICENSE.txt is not LICENSE.txt (with CR LF line ends)")
        readme = z.read(folder + "README.txt").decode("utf-8")
        if f"TQ Quilvex {version}\r\n" not in readme or "\n" in readme.replace("\r\n", ""):
            fail("README.txt does not name the version, or has bare line ends")
    print(f"{zips[0]}: {len(listing)} files; SHA256SUMS verifies both artefacts")


if __name__ == "__main__":
    main()
