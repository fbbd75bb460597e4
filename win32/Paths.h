#pragma once
// The folders the program works in: its own, and the per-user data folder of the settings file.

#include <windows.h>

#include <string>
#include <string_view>

namespace quilvex::win32 {

// The executable's full path as the system reports it (any length); empty on failure.
std::u16string ModulePath();

// The folder of the executable, ending in a backslash.
std::u16string ExeFolder();

// The full path of a shell folder (a CSIDL such as CSIDL_APPDATA) without a trailing backslash;
// the empty text when the shell cannot give it.
std::u16string GetSpecialFolder(HWND owner, int csidl);

// `appData`, a backslash, `folderName` and a backslash; the folder is created with any missing
// parents when it does not exist. `exePath` instead when it neither exists nor can be created, or
// when `appData` is empty (the system gave no application data folder).
std::u16string SettleDataPath(const std::u16string& appData, std::u16string_view folderName,
                              const std::u16string& exePath);

// Whether a folder of that path exists; and creating it with any missing parents (true when it
// exists afterwards).
bool DirectoryExists(const std::u16string& path);
bool ForceDirectories(const std::u16string& path);

}  // namespace quilvex::win32
