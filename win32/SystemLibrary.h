#pragma once
// Libraries the program loads itself, from the system folder only. The executable imports at load
// time only DLLs the system protects (known DLLs); anything else (version.dll, shcore.dll) is
// loaded here, so that a file of the same name beside the executable is never loaded in its place.

#include <windows.h>

namespace quilvex::win32 {

// Restricts the program's own DLL search to the system folder. Called first thing in the program:
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where the system has it (Windows 8, and
// Windows 7 with KB2533623); otherwise SetDllDirectoryW(L"") takes the current folder out of the
// search.
void RestrictDllSearch();

// The library of that name from the system folder (loaded once, kept to the end), or null.
HMODULE SystemLibrary(const wchar_t* name);

// A function of a library in the system folder, or null where the system does not have it.
template <typename F>
F SystemProc(const wchar_t* library, const char* name) {
  HMODULE module = SystemLibrary(library);
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace quilvex::win32
