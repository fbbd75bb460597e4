// A tool for looking at the program by hand: opens the settings window of the running
// quilvex.exe the way a double-click on its tray icon does, and scrolls it to a position if one
// is given: "bottom", or a number of line steps down.
#include <windows.h>

#include <cwchar>

#include "base/ExternalNames.h"
#include "ui/ControlIds.h"

int wmain(int argc, wchar_t** argv) {
  HWND form = ::FindWindowW(quilvex::external::kMainWindowClass, nullptr);
  if (!form)
    return 1;
  ::PostMessageW(form, quilvex::control_ids::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  for (int i = 0; i < 300 && !::IsWindowVisible(form); ++i)
    ::Sleep(10);
  if (argc > 1) {
    HWND box = ::GetDlgItem(form, quilvex::control_ids::kRowsBox);
    if (std::wcscmp(argv[1], L"bottom") == 0) {
      ::SendMessageW(box, WM_VSCROLL, SB_BOTTOM, 0);
    } else {
      for (long i = std::wcstol(argv[1], nullptr, 10); i > 0; --i)
        ::SendMessageW(box, WM_VSCROLL, SB_LINEDOWN, 0);
    }
  }
  return ::IsWindowVisible(form) ? 0 : 2;
}
