// The yardstick for start-up to idle and memory after start-up: the least a tray program does
// before it waits for the user: a hidden top-level window and an icon in the notification area,
// then the message loop. No settings, no hotkeys, no language texts, no controls.
#include <windows.h>
#include <shellapi.h>

#include "MinimalShell.h"

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;

}  // namespace

int wmain() {
  HWND top = minimal::CreateTopWindow(L"ShellBenchMinimalTray", L"minimal", minimal::DefaultProc);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = top;
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */);
  ::lstrcpynW(data.szTip, L"minimal", ARRAYSIZE(data.szTip));
  ::Shell_NotifyIconW(NIM_ADD, &data);
  // Ready: the benchmark sees the title change once the icon is there.
  ::SetWindowTextW(top, L"minimal ready");
  minimal::RunMessageLoop();
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  return 0;
}
