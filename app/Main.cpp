// Entry point of quilvex.exe: one copy per logon session, the application
// set-up, the message loop. The program reads no command-line arguments.
#include <windows.h>

#include <memory>

#include "app/Application_win.h"
#include "base/Error.h"
#include "win32/Handles.h"
#include "win32/MessageBox.h"
#include "win32/SystemLibrary.h"

namespace {

// The single-instance mutex's name: fixed for the product, never to be changed.
// Without a namespace prefix the object lives in the current logon session's
// namespace.
constexpr wchar_t kInstanceName[] = L"{6F3B2C1E-8A4D-4E7B-9C2F-5D1A0B7E3C94}";
static_assert(sizeof kInstanceName / sizeof kInstanceName[0] - 1 == 38);

quilvex::win32::UniqueMutex InstanceMutex;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace quilvex;

  // Before anything can load a library: DLLs come from the system folder, never from the
  // program's folder (a portable copy runs from wherever it was downloaded to).
  win32::RestrictDllSearch();

  InstanceMutex.Reset(::CreateMutexW(nullptr, FALSE, kInstanceName));
  if (!InstanceMutex || ::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::MessageBoxW(nullptr, L"Another copy of this program is already running.", L"Error",
                  MB_OK | MB_ICONERROR);
    ::ExitProcess(0);
  }

  win32::SetApplicationTitle(u"TQ Quilvex");
  std::unique_ptr<Application> app;
  try {
    app = std::make_unique<Application>();
    app->Form().SetReleaseInstance([] { InstanceMutex.Reset(); });
    app->Start();
  } catch (...) {
    // The set-up itself failed (the window could not be made): give up the
    // name, report, end.
    InstanceMutex.Reset();
    win32::ShowCurrentException();
    return 1;
  }

  // The loop also waits for the watch of the data folder: a change of the settings file by
  // another program is taken without a thread of its own.
  MSG msg{};
  for (bool running = true; running;) {
    const HANDLE watch = app->Form().SettingsWatchHandle();
    const DWORD count = watch ? 1 : 0;
    const DWORD woken =
        ::MsgWaitForMultipleObjectsEx(count, &watch, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (count && woken == WAIT_OBJECT_0)
      app->Form().SettingsFolderChanged();
    while (running && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        running = false;
      } else if (!app->Form().PreTranslateMessage(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }

  // The name is free for a new copy before this one's window (and tray icon)
  // goes away.
  InstanceMutex.Reset();
  app.reset();
  return 0;
}
