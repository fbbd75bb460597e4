// The time from a hotkey press to the user's own clipboard back, with ClipboardRestore on and the
// paste keys (method 3) into Wine's Notepad, measured from outside: before each press this
// program copies a text with a format of its own; the time runs until the clipboard holds that
// copy again. Each press also checks what Notepad pasted: the snippet, or (the fault a blind timer
// makes with a slow target) the old clipboard.
//
//   bench_engine.exe restore [presses] [quilvex.exe]   (30 presses; the build's quilvex.exe)
//
// The user's settings file is put aside for the run and back after it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/WineHelpers.h"
#include "base/ExternalNames.h"
#include "tests/support/QuilvexDriver.h"

namespace {

using namespace quilvex::test;

constexpr int kCtrlAltF12 = 0x4000 | 0x8000 | VK_F12;

double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The user's copy: a text and a format of this program's own, whose presence tells (without
// asking for the snippet's text) that the copy is back.
void CopyUsersContent(UINT own) {
  SetClipboardText(L"the old clipboard");
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  const DWORD mark = 0x55534552;
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof mark);
  *static_cast<DWORD*>(::GlobalLock(mem)) = mark;
  ::GlobalUnlock(mem);
  if (!::SetClipboardData(own, mem))
    ::GlobalFree(mem);
  ::CloseClipboard();
}

}  // namespace

int RunRestore(int argc, wchar_t** argv) {
  const int presses = argc > 0 ? std::max(1, _wtoi(argv[0])) : 30;
  const std::wstring exe = argc > 1 ? std::wstring(argv[1]) : quilvex::e2e::QuilvexExe();
  quilvex::e2e::SettingsFileGuard keep;
  NotepadProcess notepad;
  if (!notepad.edit) {
    std::printf("Notepad did not start\n");
    return 1;
  }
  quilvex::e2e::WriteBytes(
      quilvex::e2e::SettingsFilePath(),
      quilvex::e2e::OneSlotSettings(3, kCtrlAltF12, "the snippet", "ClipboardRestore=1"));
  ChildProcess program(L"\"" + exe + L"\"");
  HWND window = program.FindWindowOfClass(quilvex::external::kMainWindowClass, 10000, true);
  DWORD_PTR result = 0;
  if (!window || !WaitFor([&] { return ControlText(window).size() > 11; }) ||
      !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) {
    std::printf("quilvex.exe did not start\n");
    return 1;
  }
  const UINT own = ::RegisterClipboardFormatW(L"Quilvex Bench User Copy");
  std::vector<double> times;
  int oldPastes = 0, nothingPasted = 0, notBack = 0;
  for (int i = 0; i <= presses; ++i) {  // press 0 warms up and is not counted
    ::SendMessageW(notepad.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SetForegroundWindow(notepad.top);
    WaitFor([&] { return ::GetForegroundWindow() == notepad.top; }, 1000);
    ::Sleep(50);  // the last press's keys and messages have settled
    CopyUsersContent(own);
    const DWORD before = ::GetClipboardSequenceNumber();
    const double start = Now();
    PressCombination({VK_CONTROL, VK_MENU}, VK_F12);
    bool back = false;
    while (Now() - start < 10000) {
      if (::GetClipboardSequenceNumber() != before && ::IsClipboardFormatAvailable(own)) {
        back = true;
        break;
      }
      ::Sleep(1);
    }
    const double took = Now() - start;
    WaitFor([&] { return !ControlText(notepad.edit).empty(); }, 1000);
    const std::wstring pasted = ControlText(notepad.edit);
    if (i == 0)
      continue;
    if (back)
      times.push_back(took);
    else
      ++notBack;
    if (pasted == L"the old clipboard")
      ++oldPastes;
    else if (pasted != L"the snippet")
      ++nothingPasted;
  }
  program.Close(window);
  quilvex::e2e::Quilvex::ReleaseHotKeyAtoms();
  std::printf("Hotkey press to the user's clipboard back, method 3 into Notepad, ms (%d presses)\n",
              presses);
  std::printf("%9s %9s %9s %9s %12s %9s %9s\n", "median", "p90", "min", "max", "old pastes",
              "no paste", "not back");
  std::printf("%9.2f %9.2f %9.2f %9.2f %12d %9d %9d\n", Percentile(times, 0.5),
              Percentile(times, 0.9),
              times.empty() ? 0.0 : *std::min_element(times.begin(), times.end()),
              times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()), oldPastes,
              nothingPasted, notBack);
  return oldPastes + nothingPasted + notBack > 0 ? 1 : 0;
}
