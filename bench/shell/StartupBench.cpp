// quilvex.exe against the least Win32 programs that do the same work, each measured the same
// way from outside, printed side by side as the median of several runs:
// - start-up to idle: from CreateProcessW until the program waits in its message loop with
//   everything in place (quilvex.exe: its hidden window with the version caption and the tray
//   icon, the settings loaded and the hotkeys registered; the minimal tray program: the same
//   settings file read, the same combinations registered under the same atoms, a hidden window
//   and a tray icon; both count only when the combinations are then really taken), and the
//   process's working set then (the private bytes are not shown: Wine reads them as 0);
// - the first opening of the settings window: from the open command (a double click on the tray
//   icon) until the window is shown and painted with its 100 rows, against the minimal program
//   that makes the same 400 controls when asked, fills them with the same texts and
//   combinations and paints them: bare (the classic controls in the system font), and with the
//   settings window's look (the common controls 6 of the same manifest, and its font).
// One warm-up run of each is not counted; prints the medians of the runs that succeeded, and how
// many did.
//
// quilvex.exe reads a settings file made for the run (60 slots with text and a hotkey); the
// user's file is put back afterwards.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MinimalShell.h"
#include "base/ExternalNames.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring WinPath(const char* unix) {
  std::wstring path = L"Z:";
  for (const char* p = unix; *p; ++p)
    path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return path;
}

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (Clock::now() >= end)
      return false;
    ::Sleep(1);
  }
  return true;
}

HWND FindWindowOf(DWORD pid, const wchar_t* cls) {
  for (HWND h = ::FindWindowW(cls, nullptr); h; h = ::FindWindowExW(nullptr, h, cls, nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid)
      return h;
  }
  return nullptr;
}

std::wstring Caption(HWND h) {
  wchar_t buf[256] = {};
  ::GetWindowTextW(h, buf, 256);
  return buf;
}

using minimal::kSlotsWithHotKey;
using minimal::SlotKey;

std::string Narrow(const std::wstring& s) {
  return std::string(s.begin(), s.end());  // the slot texts are ASCII
}

std::string SettingsFile() {
  std::string s = "\xEF\xBB\xBF[Settings]\r\nMethod=3\r\n\r\n";
  for (int i = 1; i <= 100; ++i) {
    const int code =
        i <= kSlotsWithHotKey ? static_cast<int>(0x2000 | 0x4000 | 0x8000 | SlotKey(i)) : 0;
    s += "[String" + std::to_string(i) + "]\r\nText=" + Narrow(minimal::SlotText(i)) +
         "\r\nHotkey=" + std::to_string(code) + "\r\n\r\n";
  }
  s += "[Params]\r\nLanguageID=1033\r\n\r\n";
  return s;
}

// The program adds the atom of a slot's hotkey just before it registers the combination: its
// presence tells how far the registering has come without touching any combination (a probe that
// registered one itself would take it from the program for that moment).
bool AtomPresent(int slot) {
  return ::GlobalFindAtomW((L"TQHotKey" + std::to_wstring(slot)).c_str()) != 0;
}

// The copies are ended without giving back their hotkey atoms, and the global atom table
// outlives them: cleared before each start, so that the probe sees the new copy's atoms.
void ClearHotKeyAtoms() {
  for (int slot = 1; slot <= 100; ++slot) {
    const std::wstring name = L"TQHotKey" + std::to_wstring(slot);
    for (ATOM a; (a = ::GlobalFindAtomW(name.c_str())) != 0 && ::GlobalDeleteAtom(a) == 0;) {
    }
  }
}

// Used once a copy is idle, outside the timing: whether the combination is taken.
bool HotKeyTaken(UINT vk) {
  if (!::RegisterHotKey(nullptr, 0xB001, MOD_CONTROL | MOD_ALT | MOD_SHIFT, vk))
    return true;
  ::UnregisterHotKey(nullptr, 0xB001);
  return false;
}

struct Sample {
  double ms = 0;
  double workingSetMb = 0;
  double openMs = 0;  // the first opening, when measured
};

// The first opening: `open` is posted to the idle window, then the window is awaited shown with
// its controls (`opened`), painted, and idle again.
struct Opening {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<bool(HWND)> opened;
};

double MeasureOpening(HWND w, const Opening& opening) {
  const auto t0 = Clock::now();
  ::PostMessageW(w, opening.message, opening.wParam, opening.lParam);
  if (!WaitUntil([&] { return ::IsWindowVisible(w) && opening.opened(w); }, 20000))
    return -1;
  // Whatever is still to be painted is painted now, then the thread is waiting again.
  ::RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR r = 0;
  if (!::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &r))
    return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::optional<Sample> Measure(const std::wstring& exe, const wchar_t* cls,
                              const std::function<bool(HWND)>& ready,
                              const std::function<bool()>& succeeded,
                              const Opening* opening = nullptr) {
  std::wstring cmd = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const auto t0 = Clock::now();
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
    return std::nullopt;
  HWND w = nullptr;
  bool ok = WaitUntil([&] { return (w = FindWindowOf(pi.dwProcessId, cls)) != nullptr; }, 20000) &&
            WaitUntil([&] { return ready(w); }, 20000);
  // Waiting in the loop: the thread answers a sent message and has nothing else to do.
  DWORD_PTR r = 0;
  ok = ok && ::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &r);
  ::WaitForInputIdle(pi.hProcess, 20000);
  const auto t1 = Clock::now();
  Sample s;
  s.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc);
  s.workingSetMb = pmc.WorkingSetSize / 1048576.0;
  ok = ok && succeeded();
  if (ok && opening) {
    s.openMs = MeasureOpening(w, *opening);
    ok = s.openMs >= 0;
  }
  ::TerminateProcess(pi.hProcess, 0);
  ::WaitForSingleObject(pi.hProcess, 10000);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  if (!ok)
    return std::nullopt;
  return s;
}

Sample Median(std::vector<Sample> v) {
  auto pick = [&](auto field) {
    std::vector<double> xs;
    for (const auto& s : v)
      xs.push_back(s.*field);
    std::sort(xs.begin(), xs.end());
    return xs[xs.size() / 2];
  };
  return {pick(&Sample::ms), pick(&Sample::workingSetMb), pick(&Sample::openMs)};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 7;
  wchar_t appData[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
  const std::wstring folder = std::wstring(appData) + L"\\TQ Quilvex";
  const std::wstring file = folder + L"\\quilvex.ini";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  // Keep the user's file aside.
  const std::wstring aside = file + L".bench-aside";
  const bool hadFile = ::MoveFileExW(file.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING);
  {
    const std::string bytes = SettingsFile();
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(h);
  }

  const std::wstring quilvex = WinPath(QUILVEX_EXE_UNIX_PATH);
  const std::wstring minimalTray = WinPath(MINIMAL_TRAY_EXE_UNIX_PATH);
  const std::wstring minimalWindow = WinPath(MINIMAL_EXE_UNIX_PATH);
  const std::wstring minimalSameLook = WinPath(MINIMAL_SAME_LOOK_EXE_UNIX_PATH);
  auto titled = [](const wchar_t* title) {
    return [title](HWND w) { return Caption(w) == title; };
  };
  // quilvex.exe opens its settings on a double click of its tray icon (the icon's callback
  // message, WM_APP + 1); the rows are there once row 100's hotkey box is.
  const Opening quilvexOpening{WM_APP + 1, 0, WM_LBUTTONDBLCLK, [](HWND w) {
                                 HWND box = ::GetDlgItem(w, 110);
                                 HWND frame = box ? ::GetDlgItem(box, 1100) : nullptr;
                                 return frame && ::GetDlgItem(frame, 4100);
                               }};
  const Opening minimalOpening{WM_APP + 2, 0, 0, titled(L"minimal ready")};
  std::vector<Sample> q, t, m, l;
  // Ready: the caption with the version, and the last slot's hotkey on its way in (the message
  // sent after it comes back once the start-up sequence has ended). A run counts when, after
  // it, the first and the last slot's combinations are really taken.
  const auto quilvexReady = [](HWND w) {
    return Caption(w).size() > 11 && AtomPresent(kSlotsWithHotKey);
  };
  const auto hotKeysTaken = [] {
    return HotKeyTaken(SlotKey(1)) && HotKeyTaken(SlotKey(kSlotsWithHotKey));
  };
  const auto always = [] { return true; };
  for (int i = 0; i <= runs; ++i) {  // run 0 warms up (disk cache, Wine's DLLs) and is not counted
    // Alternate, so all meet the same state of the machine.
    ClearHotKeyAtoms();
    auto a = Measure(quilvex, quilvex::external::kMainWindowClass, quilvexReady, hotKeysTaken,
                     &quilvexOpening);
    ClearHotKeyAtoms();
    auto b = Measure(minimalTray, L"ShellBenchMinimalTray", titled(L"minimal ready"), hotKeysTaken);
    auto c = Measure(minimalWindow, L"ShellBenchMinimal", titled(L"minimal idle"), always,
                     &minimalOpening);
    auto d = Measure(minimalSameLook, L"ShellBenchMinimal", titled(L"minimal idle"), always,
                     &minimalOpening);
    if (i == 0)
      continue;
    if (a)
      q.push_back(*a);
    if (b)
      t.push_back(*b);
    if (c)
      m.push_back(*c);
    if (d)
      l.push_back(*d);
  }
  ClearHotKeyAtoms();
  ::DeleteFileW(file.c_str());
  if (hadFile)
    ::MoveFileExW(aside.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);

  if (q.empty() || t.empty() || m.empty() || l.empty()) {
    std::printf(
        "measurement failed (quilvex %zu runs, minimal tray %zu, minimal window %zu, same look "
        "%zu)\n",
        q.size(), t.size(), m.size(), l.size());
    return 1;
  }
  const Sample a = Median(q), b = Median(t), c = Median(m), d = Median(l);
  std::printf(
      "under Wine, after one warm-up run; runs that succeeded: quilvex.exe %zu of %d, "
      "minimal tray %zu of %d, minimal window %zu of %d, same look %zu of %d (medians of "
      "these)\n",
      q.size(), runs, t.size(), runs, m.size(), runs, l.size(), runs);
  std::printf("%-36s %12s %16s %8s\n", "", "quilvex.exe", "minimal program", "ratio");
  std::printf("%-36s %12.1f %16.1f %7.2fx   (minimal: reads the file, 60 hotkeys, tray icon)\n",
              "start-up to idle (ms)", a.ms, b.ms, a.ms / b.ms);
  std::printf("%-36s %12.2f %16.2f %+7.2f MB (same minimal program)\n",
              "working set after start-up (MB)", a.workingSetMb, b.workingSetMb,
              a.workingSetMb - b.workingSetMb);
  std::printf("%-36s %12.1f %16.1f %7.2fx   (minimal: makes, fills, paints 400 controls)\n",
              "first opening of the settings (ms)", a.openMs, c.openMs, a.openMs / c.openMs);
  std::printf("%-36s %12.1f %16.1f %7.2fx   (the same, with the window's look and font)\n", "",
              a.openMs, d.openMs, a.openMs / d.openMs);
  std::printf(
      "quilvex.exe: settings of 100 slots loaded, %d hotkeys registered; opened: 100 rows\n",
      kSlotsWithHotKey);
  return 0;
}
