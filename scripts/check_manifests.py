#!/usr/bin/env python3
"""Checks the package-manager manifests of a release against the fields, types and patterns that
their formats document, and against the release beside them:

    dist/winget/<id>.yaml, <id>.installer.yaml, <id>.locale.<locale>.yaml   (winget, multi-file)
    dist/scoop/<name>.json                                                 (Scoop app manifest)

Every hash must be the SHA-256 of the file in dist/ that its download address names, the
installer's Apps & Features entry must be the one installer/quilvex.nsi writes, and Scoop's
program and shortcut must be in the zip's folder.

    scripts/check_manifests.py DIST installer/quilvex.nsi

Prints each problem found and exits 1 when there is any.
"""

import json
import re
import sys
import zipfile
from pathlib import Path

import yaml

from package import NSIS_EXIT_CODES, SETUP_EXIT_CODES, nsi_defines, sha256

# The patterns of the winget manifest schema.
IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')
LOCALE = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
_UINT16 = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MANIFEST_VERSION = re.compile(rf"^{_UINT16}(\.{_UINT16}){{2}}$")
URL = re.compile(r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                   "portable", "font"}
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
SCOPES = {"user", "machine"}
INSTALL_MODES = {"interactive", "silent", "silentWithProgress"}
UPGRADE_BEHAVIORS = {"install", "uninstallPrevious", "deny"}
RETURN_RESPONSES = {
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
    "custom"}
SWITCHES = {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade",
            "Custom", "Repair"}

# The fields each winget file may have (a misspelt key is a fault, not an extra).
VERSION_FIELDS = {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                  "ManifestVersion"}
INSTALLER_ROOT_FIELDS = {
    "PackageIdentifier", "PackageVersion", "Channel", "InstallerLocale", "Platform",
    "MinimumOSVersion", "InstallerType", "NestedInstallerType", "NestedInstallerFiles", "Scope",
    "InstallModes", "InstallerSwitches", "InstallerSuccessCodes", "ExpectedReturnCodes",
    "UpgradeBehavior", "Commands", "Protocols", "FileExtensions", "Dependencies",
    "PackageFamilyName", "ProductCode", "Capabilities", "RestrictedCapabilities", "Markets",
    "InstallerAbortsTerminal", "ReleaseDate", "InstallLocationRequired", "RequireExplicitUpgrade",
    "DisplayInstallWarnings", "UnsupportedOSArchitectures", "UnsupportedArguments",
    "AppsAndFeaturesEntries", "ElevationRequirement", "InstallationMetadata",
    "DownloadCommandProhibited", "RepairBehavior", "ArchiveBinariesDependOnPath",
    "Authentication", "DesiredStateConfiguration", "Installers", "ManifestType",
    "ManifestVersion"}
INSTALLER_ENTRY_FIELDS = (INSTALLER_ROOT_FIELDS - {"PackageIdentifier", "PackageVersion",
                                                   "Channel", "Installers", "ManifestType",
                                                   "ManifestVersion"}) | {
    "Architecture", "InstallerUrl", "InstallerSha256", "SignatureSha256"}
LOCALE_FIELDS = {
    "PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PublisherUrl",
    "PublisherSupportUrl", "PrivacyUrl", "Author", "PackageName", "PackageUrl", "License",
    "LicenseUrl", "Copyright", "CopyrightUrl", "ShortDescription", "Description", "Moniker",
    "Tags", "Agreements", "Documentations", "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl",
    "InstallationNotes", "Icons", "ManifestType", "ManifestVersion"}
LOCALE_URL_FIELDS = {"PublisherUrl", "PublisherSupportUrl", "PrivacyUrl", "PackageUrl",
                     "LicenseUrl", "CopyrightUrl", "ReleaseNotesUrl", "PurchaseUrl"}

# Scoop's app manifest schema.
SCOOP_VERSION = re.compile(r"^[\w\-.+_]+$")
SCOOP_HASH = re.compile(r"^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):([a-fA-F0-9]{32}|"
                        r"[a-fA-F0-9]{40}|[a-fA-F0-9]{64}|[a-fA-F0-9]{128}))$")
SCOOP_FIELDS = {
    "##", "_comment", "architecture", "autoupdate", "bin", "persist", "checkver", "cookie",
    "depends", "description", "env_add_path", "env_set", "extract_dir", "extract_to", "hash",
    "homepage", "innosetup", "installer", "license", "msi", "notes", "post_install",
    "pre_install", "psmodule", "shortcuts", "suggest", "uninstaller", "url", "version"}


class Checker:
    def __init__(self, dist: Path, nsi: Path):
        self.dist = dist
        self.defines = nsi_defines(nsi)
        self.problems = []

    def fail(self, where: str, message: str) -> None:
        self.problems.append(f"{where}: {message}")

    def text(self, where, data, key, pattern=None, required=True, lengths=(1, None)):
        """The string field key of data, checked for presence, type, length and pattern."""
        if key not in data:
            if required:
                self.fail(where, f"{key} is missing")
            return None
        value = data[key]
        if not isinstance(value, str):
            self.fail(where, f"{key} is a {type(value).__name__}, not a string: {value!r}")
            return None
        low, high = lengths
        if len(value) < low or (high is not None and len(value) > high):
            self.fail(where, f"{key} has {len(value)} characters, not {low} to {high}")
        if pattern is not None and not pattern.match(value):
            self.fail(where, f"{key} {value!r} does not match {pattern.pattern}")
        return value

    def one_of(self, where, data, key, allowed, required=True):
        value = data.get(key)
        if value is None:
            if required:
                self.fail(where, f"{key} is missing")
        elif value not in allowed:
            self.fail(where, f"{key} {value!r} is not one of {sorted(allowed)}")
        return value

    def known_fields(self, where, data, allowed) -> None:
        for key in sorted(set(data) - allowed):
            self.fail(where, f"unknown field {key}")

    def download(self, where, url, expected_hash) -> None:
        """The file of dist/ that the address names exists and has the hash."""
        if not isinstance(url, str) or not isinstance(expected_hash, str):
            return
        name = url.rsplit("/", 1)[-1]
        path = self.dist / name
        if not name or not path.is_file():
            self.fail(where, f"{url} names no file of {self.dist}")
        elif expected_hash.split(":")[-1].lower() != sha256(path):
            self.fail(where, f"the hash {expected_hash} is not the SHA-256 of {name}")

    # --- winget ---------------------------------------------------------------------------

    def load_yaml(self, path: Path):
        try:
            data = yaml.safe_load(path.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, yaml.YAMLError) as e:
            self.fail(path.name, f"cannot be read: {e}")
            return None
        if not isinstance(data, dict):
            self.fail(path.name, "is not a mapping")
            return None
        return data

    def winget(self) -> str:
        """Checks the winget set; returns its package version (or "")."""
        folder = self.dist / "winget"
        files = sorted(p.name for p in folder.glob("*.yaml")) if folder.is_dir() else []
        versions = [n for n in files if n.count(".") == 2]  # <publisher>.<package>.yaml
        if len(versions) != 1:
            self.fail("winget", f"one version file expected, found {files}")
            return ""
        ident = versions[0][:-len(".yaml")]
        version_file = self.load_yaml(folder / versions[0])
        if version_file is None:
            return ""
        where = versions[0]
        self.known_fields(where, version_file, VERSION_FIELDS)
        self.text(where, version_file, "PackageIdentifier", IDENTIFIER, lengths=(1, 128))
        package_version = self.text(where, version_file, "PackageVersion", VERSION,
                                    lengths=(1, 128)) or ""
        default_locale = self.text(where, version_file, "DefaultLocale", LOCALE, lengths=(1, 20))
        manifest_version = self.text(where, version_file, "ManifestVersion", MANIFEST_VERSION)
        if version_file.get("ManifestType") != "version":
            self.fail(where, f"ManifestType {version_file.get('ManifestType')!r} is not 'version'")
        if version_file.get("PackageIdentifier") != ident:
            self.fail(where, f"PackageIdentifier {version_file.get('PackageIdentifier')!r} is not "
                             f"the file's name {ident!r}")

        expected = {f"{ident}.yaml", f"{ident}.installer.yaml",
                    f"{ident}.locale.{default_locale}.yaml"}
        if set(files) != expected:
            self.fail("winget", f"files {files}, not {sorted(expected)}")
        for name in sorted(expected - {versions[0]}):
            path = folder / name
            data = self.load_yaml(path) if path.is_file() else None
            if data is None:
                continue
            for key, value in (("PackageIdentifier", ident), ("PackageVersion", package_version),
                               ("ManifestVersion", manifest_version)):
                if data.get(key) != value:
                    self.fail(name, f"{key} {data.get(key)!r} differs from the version file's "
                                    f"{value!r}")
            if ".installer." in name:
                self.winget_installer(name, data, package_version)
            else:
                self.winget_locale(name, data, default_locale)
        return package_version

    def winget_installer(self, where: str, data: dict, package_version: str) -> None:
        self.known_fields(where, data, INSTALLER_ROOT_FIELDS)
        if data.get("ManifestType") != "installer":
            self.fail(where, f"ManifestType {data.get('ManifestType')!r} is not 'installer'")
        installers = data.get("Installers")
        if not isinstance(installers, list) or not installers:
            self.fail(where, "Installers is not a list of at least one installer")
            return
        for n, entry in enumerate(installers, 1):
            at = f"{where} installer {n}"
            if not isinstance(entry, dict):
                self.fail(at, "is not a mapping")
                continue
            self.known_fields(at, entry, INSTALLER_ENTRY_FIELDS)
            merged = {**{k: v for k, v in data.items() if k in INSTALLER_ENTRY_FIELDS}, **entry}
            self.one_of(at, merged, "Architecture", ARCHITECTURES)
            url = self.text(at, merged, "InstallerUrl", URL, lengths=(1, 2048))
            sha = self.text(at, merged, "InstallerSha256", SHA256)
            self.download(at, url, sha)
            # What this installer is: NSIS, for the user alone, silent by /S.
            if self.one_of(at, merged, "InstallerType", INSTALLER_TYPES) != "nullsoft":
                self.fail(at, "InstallerType is not nullsoft")
            if self.one_of(at, merged, "Scope", SCOPES) != "user":
                self.fail(at, "Scope is not user")
            modes = merged.get("InstallModes", [])
            if not isinstance(modes, list) or not set(modes) <= INSTALL_MODES:
                self.fail(at, f"InstallModes {modes!r} are not among {sorted(INSTALL_MODES)}")
            switches = merged.get("InstallerSwitches")
            if not isinstance(switches, dict):
                self.fail(at, "InstallerSwitches is missing")
            else:
                self.known_fields(at, switches, SWITCHES)
                for key in ("Silent", "SilentWithProgress"):
                    value = self.text(at, switches, key, lengths=(1, 512))
                    if value is not None and "/S" not in value.split():
                        self.fail(at, f"InstallerSwitches {key} {value!r} lacks /S")
            self.one_of(at, merged, "UpgradeBehavior", UPGRADE_BEHAVIORS)
            for code in merged.get("ExpectedReturnCodes", []) or []:
                number = code.get("InstallerReturnCode") if isinstance(code, dict) else None
                if not isinstance(number, int) or isinstance(number, bool) or number == 0 or \
                        not -2147483648 <= number <= 4294967295:
                    self.fail(at, f"ExpectedReturnCodes entry {code!r} has no valid code")
                elif code.get("ReturnResponse") not in RETURN_RESPONSES:
                    self.fail(at, f"ReturnResponse {code.get('ReturnResponse')!r} is unknown")
                elif "ReturnResponseUrl" in code:
                    self.text(at, code, "ReturnResponseUrl", URL, lengths=(1, 2048))
            self.setup_exit_codes(at, merged.get("ExpectedReturnCodes"))
            self.apps_and_features(at, merged.get("AppsAndFeaturesEntries"), package_version)

    def setup_exit_codes(self, where, entries) -> None:
        """Setup's own exit codes lie above the installer system's (0 to 2) and are each mapped
        as they mean; no other code is mapped but the installer system's cancel."""
        script = {}
        for name in sorted(self.defines):
            if name.startswith("EXITCODE_"):
                try:
                    script[name] = int(self.defines[name])
                except ValueError:
                    self.fail(where, f"the script's {name} is not a number")
                    continue
                if script[name] <= 2:
                    self.fail(where, f"the script's {name} {script[name]} is one of the installer "
                                     f"system's own codes (0 to 2)")
        if len(set(script.values())) != len(script):
            self.fail(where, f"the script's exit codes are not all different: {script}")
        mapped = {}
        for code in entries or []:
            if isinstance(code, dict) and isinstance(code.get("InstallerReturnCode"), int):
                mapped[code["InstallerReturnCode"]] = code.get("ReturnResponse")
        wanted = dict(NSIS_EXIT_CODES)
        for name, response in SETUP_EXIT_CODES.items():
            if name not in script:
                self.fail(where, f"the script defines no {name}")
            else:
                wanted[script[name]] = response
        for number in sorted(set(mapped) | set(wanted)):
            if mapped.get(number) != wanted.get(number):
                self.fail(where, f"exit code {number} is mapped to {mapped.get(number)!r}, not "
                                 f"{wanted.get(number)!r}")

    def apps_and_features(self, where, entries, package_version) -> None:
        """The entry the installer writes under HKCU's Uninstall key, as its script says."""
        wanted = {"DisplayName": self.defines.get("PRODUCT"),
                  "Publisher": self.defines.get("PUBLISHER"),
                  "DisplayVersion": package_version}
        if not isinstance(entries, list) or len(entries) != 1 or not isinstance(entries[0], dict):
            self.fail(where, "AppsAndFeaturesEntries is not a list of one entry")
            return
        for key, value in wanted.items():
            got = self.text(where, entries[0], key, lengths=(1, 256))
            if got is not None and got != value:
                self.fail(where, f"AppsAndFeaturesEntries {key} {got!r} is not the installer's "
                                 f"{value!r}")

    def winget_locale(self, where: str, data: dict, default_locale) -> None:
        self.known_fields(where, data, LOCALE_FIELDS)
        if data.get("ManifestType") != "defaultLocale":
            self.fail(where, f"ManifestType {data.get('ManifestType')!r} is not 'defaultLocale'")
        if self.text(where, data, "PackageLocale", LOCALE, lengths=(1, 20)) != default_locale:
            self.fail(where, f"PackageLocale is not the DefaultLocale {default_locale!r}")
        self.text(where, data, "Publisher", lengths=(2, 256))
        self.text(where, data, "PackageName", lengths=(2, 256))
        self.text(where, data, "License", lengths=(3, 512))
        self.text(where, data, "ShortDescription", lengths=(3, 256))
        self.text(where, data, "Copyright", required=False, lengths=(3, 512))
        for key in sorted(LOCALE_URL_FIELDS & set(data)):
            self.text(where, data, key, URL, lengths=(1, 2048))
        tags = data.get("Tags", [])
        if not isinstance(tags, list) or len(tags) > 16 or \
                not all(isinstance(t, str) and 1 <= len(t) <= 40 for t in tags):
            self.fail(where, f"Tags {tags!r} are not up to 16 texts of 1 to 40 characters")

    # --- Scoop ----------------------------------------------------------------------------

    def scoop(self, package_version: str) -> None:
        files = sorted((self.dist / "scoop").glob("*.json"))
        if len(files) != 1:
            self.fail("scoop", f"one manifest expected, found {[p.name for p in files]}")
            return
        where = files[0].name
        try:
            data = json.loads(files[0].read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            self.fail(where, f"is not JSON: {e}")
            return
        if not isinstance(data, dict):
            self.fail(where, "is not an object")
            return
        self.known_fields(where, data, SCOOP_FIELDS)
        version = self.text(where, data, "version", SCOOP_VERSION)
        if version is not None and version != package_version:
            self.fail(where, f"version {version!r} is not the release's {package_version!r}")
        self.text(where, data, "description")
        self.text(where, data, "homepage", URL)
        licence = data.get("license")
        if isinstance(licence, dict):
            self.known_fields(where, licence, {"identifier", "url"})
            self.text(where, licence, "identifier")
        elif not isinstance(licence, str) or not licence:
            self.fail(where, f"license {licence!r} is neither an identifier nor an object")
        url = self.text(where, data, "url", URL)
        if url is not None and "$" in url:
            self.fail(where, f"url {url!r} holds a '$'")
        digest = self.text(where, data, "hash", SCOOP_HASH)
        self.download(where, url, digest)

        # bin and the shortcut name files that the zip has in the folder Scoop extracts.
        folder = data.get("extract_dir", "")
        inside = set()
        if url is not None and (self.dist / url.rsplit("/", 1)[-1]).is_file():
            with zipfile.ZipFile(self.dist / url.rsplit("/", 1)[-1]) as z:
                prefix = f"{folder}/" if folder else ""
                inside = {n[len(prefix):] for n in z.namelist() if n.startswith(prefix)}
        programs = data.get("bin")
        programs = [programs] if isinstance(programs, str) else programs
        if not isinstance(programs, list) or not programs:
            self.fail(where, f"bin {data.get('bin')!r} names no program")
            programs = []
        shortcuts = data.get("shortcuts")
        if not isinstance(shortcuts, list) or not shortcuts or not all(
                isinstance(s, list) and 2 <= len(s) <= 4 and all(isinstance(t, str) for t in s)
                for s in shortcuts):
            self.fail(where, f"shortcuts {shortcuts!r} are not lists of 2 to 4 texts")
            shortcuts = []
        for target in [p if isinstance(p, str) else p[0] for p in programs] + \
                [s[0] for s in shortcuts]:
            if target not in inside:
                self.fail(where, f"{target} is not in the zip's folder {folder!r}")


def check(dist: Path, nsi: Path) -> list:
    checker = Checker(dist, nsi)
    version = checker.winget()
    checker.scoop(version)
    return checker.problems


def main() -> None:
    dist, nsi = Path(sys.argv[1]), Path(sys.argv[2])
    problems = check(dist, nsi)
    for p in problems:
        print(f"FAILED: {p}")
    if problems:
        sys.exit(1)
    print(f"{dist}: the winget and Scoop manifests check")


if __name__ == "__main__":
    main()
