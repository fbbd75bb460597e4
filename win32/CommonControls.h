#pragma once
// The common controls (comctl32, version 6 by the program's manifest), loaded the first time the
// program needs them: when the settings window makes its controls, or while the tray menu is open.
// A copy that only waits in the notification area never maps the library and its window classes.
// The executable does not import comctl32; every function of it the program uses is reached through
// here.

#include <windows.h>
#include <commctrl.h>

namespace quilvex::win32 {

// Loads the library (once) and registers the control classes `classes` (ICC_* flags). False when
// the library or the classes are not to be had.
bool LoadCommonControls(DWORD classes);

// The subclassing functions of comctl32. SetSubclass loads the library; RemoveSubclass and
// DefSubclass are only reached for a window that was subclassed, so the library is there.
bool SetSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
void RemoveSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Image lists (the tool bar's pictures).
HIMAGELIST CreateImageList(int width, int height, UINT flags, int initial, int grow);
void DestroyImageList(HIMAGELIST list);
int AddIconToImageList(HIMAGELIST list, HICON icon);

// The system's icon `id` (IDI_WARNING, ...) at size x size, drawn from its large image so that a
// small size stays sharp (LoadIconWithScaleDown: version 6 only); owned by the caller. Null where
// the library does not have the function.
HICON LoadSystemIconScaledDown(const wchar_t* id, int size);

}  // namespace quilvex::win32
