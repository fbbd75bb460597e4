// The yardstick for start-up to idle and memory after start-up: the least a tray program does
// with the run's settings file before it waits for the user: it reads the file, takes each slot's
// combination from it and registers it under an atom of the slot's name as quilvex.exe does,
// makes a hidden top-level window and adds an icon to the notification area, then runs the
// message loop. No language files, no version text, no texts kept, no controls.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "MinimalShell.h"

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;

std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return bytes;
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
    bytes.append(buf, n);
  ::CloseHandle(h);
  return bytes;
}

// Registers the combination of every "Hotkey=" line of a [StringN] section under the atom
// "TQHotKeyN".
void RegisterSlotHotKeys(HWND window, const std::string& ini) {
  int slot = 0;
  size_t pos = 0;
  while (pos < ini.size()) {
    size_t end = ini.find('\n', pos);
    if (end == std::string::npos)
      end = ini.size();
    std::string line = ini.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.rfind("[String", 0) == 0) {
      slot = std::atoi(line.c_str() + 7);
    } else if (slot > 0 && line.rfind("Hotkey=", 0) == 0) {
      const int code = std::atoi(line.c_str() + 7);
      if (code == 0)
        continue;
      const UINT mods = ((code & 0x2000) ? MOD_SHIFT : 0U) | ((code & 0x4000) ? MOD_CONTROL : 0U) |
                        ((code & 0x8000) ? MOD_ALT : 0U);
      const ATOM id = ::GlobalAddAtomW((L"TQHotKey" + std::to_wstring(slot)).c_str());
      ::RegisterHotKey(window, id, mods, static_cast<UINT>(code & 0xFF));
    }
  }
}

}  // namespace

int wmain() {
  HWND top = minimal::CreateTopWindow(L"ShellBenchMinimalTray", L"minimal", minimal::DefaultProc);
  RegisterSlotHotKeys(top, ReadAll(minimal::SettingsFilePath()));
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
