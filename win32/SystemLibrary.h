#pragma once
// Libraries the program loads itself, from the system folder only. The executable imports at load
// time only DLLs the system protects (known DLLs); anything else (version.dll, shcore.dll) is
// loaded here, so that a file of the same name beside the executable is never loaded in its place.

#include <windows.h>

#include <type_traits>

namespace quilvex::win32 {

// Restricts the program's own DLL search to the system folder. Called first thing in the program:
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where the system has it (Windows 8, and
// Windows 7 with KB2533623); otherwise SetDllDirectoryW(L"") takes the current folder out of the
// search.
void RestrictDllSearch();

// The library of that name from the system folder (loaded once, kept to the end), or null.
HMODULE SystemLibrary(const wchar_t* name);

// The function `name` of a loaded module as the function pointer type F, or null where the module
// is null or does not have it. The one place where the program turns an exported address into a
// typed function: F names the function's real signature, calling convention included.
template <typename F>
F ModuleProc(HMODULE module, const char* name) {
  static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                "F is a pointer to a function");
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}

// A function of a module the process has already loaded (kernel32, user32: known DLLs, loaded
// with the program; comctl32 once the common controls are loaded), or null.
template <typename F>
F LoadedModuleProc(const wchar_t* module, const char* name) {
  return ModuleProc<F>(::GetModuleHandleW(module), name);
}

// A function of a library in the system folder, or null where the system does not have it.
template <typename F>
F SystemProc(const wchar_t* library, const char* name) {
  return ModuleProc<F>(SystemLibrary(library), name);
}

}  // namespace quilvex::win32
