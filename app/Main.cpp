// Entry point of quilvex.exe: one copy per logon session, the application
// set-up, the message loop. The program reads no command-line arguments.
#include <windows.h>

#include <memory>

#include "app/Application_win.h"
#include "app/InstanceLock_win.h"
#include "app/SecondStart_win.h"
#include "base/Error.h"
#include "base/ExternalNames.h"
#include "base/Swallowed.h"
#include "win32/DebugOutput.h"
#include "win32/Handles.h"
#include "win32/MessageBox.h"
#include "win32/SystemLibrary.h"
#include "win32/Text.h"

namespace {

quilvex::win32::UniqueMutex InstanceMutex;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace quilvex;

  // Before anything can load a library: DLLs come from the system folder, never from the
  // program's folder (a portable copy runs from wherever it was downloaded to).
  win32::RestrictDllSearch();
  // Failures the program lives without leave a line in the debugger output; it writes no log.
  win32::SendSwallowedNotesToDebugger();

  if (const std::u16string refused = TakeInstanceLock(InstanceMutex, external::kInstanceMutexName);
      !refused.empty()) {
    ::MessageBoxW(nullptr, win32::W(refused), L"Error", MB_OK | MB_ICONERROR);
    // A user who starts the program again is looking for it: the running copy shows itself.
    if (refused == kAnotherCopyRunning)
      AskRunningCopyToOpenSettings();
    ::ExitProcess(0);
  }

  win32::SetApplicationTitle(u"TQ Quilvex");
  std::unique_ptr<Application> app;
  try {
    app = std::make_unique<Application>();
    app->Window().SetReleaseInstance([] { InstanceMutex.Reset(); });
    app->Start();
  } catch (...) {
    // The set-up itself failed (the window could not be made): give up the
    // name, report, end. The report is a message box, which may not show either when the window
    // could not be made: the debugger output names the failure too.
    NoteSwallowed("wWinMain: the set-up");
    InstanceMutex.Reset();
    win32::ShowCurrentException();
    return 1;
  }

  // The loop also waits for the watch of the data folder: a change of the settings file by
  // another program is taken without a thread of its own.
  MSG msg{};
  for (bool running = true; running;) {
    const HANDLE watch = app->Watch().WaitHandle();
    const DWORD count = watch ? 1 : 0;
    const DWORD woken =
        ::MsgWaitForMultipleObjectsEx(count, &watch, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (count && woken == WAIT_OBJECT_0)
      app->Watch().FolderChanged();
    while (running && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        running = false;
      } else if (!app->Window().PreTranslateMessage(msg)) {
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
