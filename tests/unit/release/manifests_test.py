#!/usr/bin/env python3
"""The winget and Scoop manifests of a release, written from fixture files by scripts/package.py
and checked by scripts/check_manifests.py: a release checks clean, and each fault a manifest can
have (a wrong hash, type, pattern, scope, entry or file) is found.

    manifests_test.py SOURCE_TREE
"""
import copy
import json
import re
import shutil
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

import yaml

SOURCE = Path(sys.argv.pop(1) if len(sys.argv) > 1 else Path(__file__).resolve().parents[3])
sys.path.insert(0, str(SOURCE / "scripts"))
import check_manifests  # noqa: E402
import package  # noqa: E402

NSI = SOURCE / "installer" / "quilvex.nsi"
VERSION = "1.2.3.4"
URL = "https://downloads.example/q/{version}/{file}"
ID = package.WINGET_ID


class Release:
    """A dist folder with a small setup file, a zip laid out as the real one and the manifests
    written for them."""

    def __init__(self, root: Path):
        self.dist = root
        self.setup = root / f"TQ-Quilvex-{VERSION}-setup.exe"
        self.setup.write_bytes(b"MZ setup stand-in")
        self.zip = root / f"TQ-Quilvex-{VERSION}-win64.zip"
        with zipfile.ZipFile(self.zip, "w") as z:
            z.writestr(f"{package.ZIP_FOLDER}/", b"")
            for name in ("quilvex.exe", "README.txt", "LICENSE.txt", "german.lng"):
                z.writestr(f"{package.ZIP_FOLDER}/{name}", name.encode())
        self.written = package.write_manifests(root, VERSION, self.setup, self.zip, URL, NSI)
        self.installer = root / "winget" / f"{ID}.installer.yaml"
        self.locale = root / "winget" / f"{ID}.locale.en-US.yaml"
        self.version = root / "winget" / f"{ID}.yaml"
        self.scoop = root / "scoop" / f"{package.SCOOP_NAME}.json"

    def edit_yaml(self, path: Path, change) -> None:
        data = yaml.safe_load(path.read_text(encoding="utf-8"))
        change(data)
        path.write_text(yaml.safe_dump(data, sort_keys=False), encoding="utf-8")

    def edit_scoop(self, change) -> None:
        data = json.loads(self.scoop.read_text(encoding="utf-8"))
        change(data)
        self.scoop.write_text(json.dumps(data), encoding="utf-8")

    def problems(self) -> list:
        return check_manifests.check(self.dist, NSI)


def setter(*path_and_value):
    *path, value = path_and_value

    def change(data):
        for key in path[:-1]:
            data = data[key]
        data[path[-1]] = value
    return change


def deleter(*path):
    def change(data):
        for key in path[:-1]:
            data = data[key]
        del data[path[-1]]
    return change


class WrittenRelease(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.release = Release(Path(self.tmp.name))

    def tearDown(self):
        self.tmp.cleanup()

    def test_checks_clean_with_every_file_and_the_download_addresses(self):
        self.assertEqual(self.release.problems(), [])
        self.assertEqual(sorted(p.relative_to(self.release.dist).as_posix()
                                for p in self.release.written),
                         sorted([f"winget/{ID}.yaml", f"winget/{ID}.installer.yaml",
                                 f"winget/{ID}.locale.en-US.yaml",
                                 f"scoop/{package.SCOOP_NAME}.json"]))
        installer = yaml.safe_load(self.release.installer.read_text(encoding="utf-8"))
        self.assertEqual(installer["Installers"][0]["InstallerUrl"],
                         f"https://downloads.example/q/{VERSION}/{self.release.setup.name}")
        scoop = json.loads(self.release.scoop.read_text(encoding="utf-8"))
        self.assertEqual(scoop["url"],
                         f"https://downloads.example/q/{VERSION}/{self.release.zip.name}")
        self.assertNotIn("persist", scoop)

    def test_texts_that_yaml_would_misread_are_written_quoted(self):
        # A version that plain YAML reads as a number, and texts with YAML's own marks.
        tricky = {"PackageVersion": "1.10", "Text": 'a: b # c "d" \\ e', "Answer": "yes",
                  "List": ["- x", "null"], "Nested": [{"Key": "1e3", "Other": "@at"}]}
        path = Path(self.tmp.name) / "t.yaml"
        package.write_yaml(path, "installer.x", tricky)
        self.assertEqual(yaml.safe_load(path.read_text(encoding="utf-8")), tricky)

    def test_every_fault_is_found(self):
        r = self.release
        other_hash = package.sha256(r.zip).upper()
        faults = [
            # (what is wrong, the file, the change)
            ("the installer's hash is another file's", r.installer,
             lambda d: d["Installers"][0].update(InstallerSha256=other_hash)),
            ("the installer's hash is not 64 hex digits", r.installer,
             lambda d: d["Installers"][0].update(InstallerSha256="AB" * 31)),
            ("the address names no file of the release", r.installer,
             lambda d: d["Installers"][0].update(InstallerUrl="https://x.example/other.exe")),
            ("the address is not http(s)", r.installer,
             lambda d: d["Installers"][0].update(
                 InstallerUrl="ftp://x.example/" + r.setup.name)),
            ("the installer type is not NSIS", r.installer, setter("InstallerType", "exe")),
            ("the installer type is not in the schema", r.installer,
             setter("InstallerType", "nsis")),
            ("the scope is the machine's", r.installer, setter("Scope", "machine")),
            ("no silent switch", r.installer, deleter("InstallerSwitches", "Silent")),
            ("a silent switch without /S", r.installer,
             setter("InstallerSwitches", "SilentWithProgress", "/quiet")),
            ("an unknown upgrade behaviour", r.installer, setter("UpgradeBehavior", "replace")),
            ("a return code of 0", r.installer,
             setter("ExpectedReturnCodes", [{"InstallerReturnCode": 0,
                                             "ReturnResponse": "packageInUse"}])),
            ("the installer system's own 2 mapped as a running copy", r.installer,
             lambda d: d["ExpectedReturnCodes"].append({"InstallerReturnCode": 2,
                                                        "ReturnResponse": "packageInUse"})),
            ("a code of Setup's own not mapped", r.installer,
             lambda d: d.update(ExpectedReturnCodes=[
                 c for c in d["ExpectedReturnCodes"] if c["ReturnResponse"] != "packageInUse"])),
            ("a running copy mapped as another failure", r.installer,
             lambda d: [c.update(ReturnResponse="fileInUse") for c in d["ExpectedReturnCodes"]
                        if c["ReturnResponse"] == "packageInUse"]),
            ("the user's cancel not mapped", r.installer,
             lambda d: d.update(ExpectedReturnCodes=[
                 c for c in d["ExpectedReturnCodes"] if c["InstallerReturnCode"] != 1])),
            ("a failure's address is no address", r.installer,
             lambda d: [c.update(ReturnResponseUrl="quilvex.org")
                        for c in d["ExpectedReturnCodes"] if c["ReturnResponse"] == "custom"]),
            ("Apps & Features names another publisher", r.installer,
             lambda d: d["AppsAndFeaturesEntries"][0].update(Publisher="TQ Quilvex")),
            ("Apps & Features has another version", r.installer,
             lambda d: d["AppsAndFeaturesEntries"][0].update(DisplayVersion="1.2.3")),
            ("no Apps & Features entry", r.installer, deleter("AppsAndFeaturesEntries")),
            ("a misspelt field", r.installer,
             lambda d: d["Installers"][0].update(InstallerSha="0" * 64)),
            ("an architecture outside the schema", r.installer,
             lambda d: d["Installers"][0].update(Architecture="amd64")),
            ("the installer file has another version", r.installer,
             setter("PackageVersion", "1.2.3.5")),
            ("the version is a number, not a text", r.version, setter("PackageVersion", 1.5)),
            ("the version has a slash", r.version, setter("PackageVersion", "1.2/3")),
            ("the identifier has a space", r.version, setter("PackageIdentifier", "TQ Quilvex")),
            ("the identifier has one part", r.version, setter("PackageIdentifier", "TQQuilvex")),
            ("a manifest version of two numbers", r.version, setter("ManifestVersion", "1.28")),
            ("the wrong manifest type", r.version, setter("ManifestType", "singleton")),
            ("another default locale than the locale file's", r.version,
             setter("DefaultLocale", "de-DE")),
            ("no short description", r.locale, deleter("ShortDescription")),
            ("a licence of two characters", r.locale, setter("License", "MI")),
            ("a locale that is no language tag", r.locale, setter("PackageLocale", "english")),
            ("a home page that is no address", r.locale, setter("PackageUrl", "quilvex.org")),
            ("the zip's hash is the installer's", r.scoop,
             setter("hash", package.sha256(r.setup))),
            ("the zip's hash is not hex", r.scoop, setter("hash", "z" * 64)),
            ("Scoop's version is not the release's", r.scoop, setter("version", "1.2.3")),
            ("Scoop's version has a space", r.scoop, setter("version", "1.2 beta")),
            ("Scoop's address holds a variable", r.scoop,
             setter("url", "https://x.example/$version/" + r.zip.name)),
            ("bin is not in the zip's folder", r.scoop, setter("extract_dir", "")),
            ("bin names a program the zip lacks", r.scoop, setter("bin", "quilvex64.exe")),
            ("a shortcut without a name", r.scoop, setter("shortcuts", [["quilvex.exe"]])),
            ("no licence", r.scoop, deleter("license")),
            ("an unknown Scoop field", r.scoop, setter("persists", ["quilvex.ini"])),
        ]
        for what, path, change in faults:
            with self.subTest(what):
                saved = {p: p.read_bytes() for p in r.written}
                try:
                    if path == r.scoop:
                        r.edit_scoop(change)
                    else:
                        r.edit_yaml(path, change)
                    self.assertNotEqual(r.problems(), [], what)
                finally:
                    for p, data in saved.items():
                        p.write_bytes(data)
        self.assertEqual(r.problems(), [])

    def test_setup_exit_codes_lie_above_the_installer_systems_own(self):
        # The script's own codes: each mapped as it means, and none among 0 to 2, which the
        # installer system itself returns (2 for any stop by the script).
        installer = yaml.safe_load(self.release.installer.read_text(encoding="utf-8"))
        mapped = {c["InstallerReturnCode"]: c["ReturnResponse"]
                  for c in installer["ExpectedReturnCodes"]}
        defines = package.nsi_defines(NSI)
        self.assertEqual(mapped, {1: "cancelledByUser",
                                  int(defines["EXITCODE_STILL_RUNNING"]): "packageInUse",
                                  int(defines["EXITCODE_FOLDER_TAKEN"]): "custom",
                                  int(defines["EXITCODE_FOLDER_ACCESS"]): "custom"})
        script = NSI.read_text(encoding="utf-8")
        for name, number in (("EXITCODE_STILL_RUNNING", "2"), ("EXITCODE_FOLDER_TAKEN", "1"),
                             ("EXITCODE_FILES_LEFT", "10")):
            with self.subTest(name):
                # A script whose code is one of the installer system's own, or another code's
                # twin, with manifests written from it.
                changed = Path(self.tmp.name) / "changed.nsi"
                changed.write_text(re.sub(rf"!define {name} \d+", f"!define {name} {number}",
                                          script), encoding="utf-8")
                dist = Path(self.tmp.name) / name
                dist.mkdir()
                shutil.copy(self.release.setup, dist)
                shutil.copy(self.release.zip, dist)
                package.write_manifests(dist, VERSION, dist / self.release.setup.name,
                                        dist / self.release.zip.name, URL, changed)
                self.assertTrue(any(name in p for p in check_manifests.check(dist, changed)),
                                check_manifests.check(dist, changed))

    def test_a_release_file_changed_after_its_manifests_is_found(self):
        for path in (self.release.setup, self.release.zip):
            with self.subTest(path.name):
                original = path.read_bytes()
                path.write_bytes(original + b"changed")
                problems = self.release.problems()
                path.write_bytes(original)
                self.assertTrue(any("SHA-256" in p and path.name in p for p in problems),
                                problems)

    def test_a_missing_or_extra_winget_file_is_found(self):
        self.release.locale.unlink()
        self.assertTrue(any("files" in p for p in self.release.problems()))
        (self.release.dist / "winget" / f"{ID}.locale.en-US.yaml").write_text(
            self.release.version.read_text())
        (self.release.dist / "winget" / "extra.yaml").write_text("a: 1\n")
        self.assertNotEqual(self.release.problems(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
