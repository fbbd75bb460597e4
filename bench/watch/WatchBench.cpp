// What watching the data folder for changes of the settings file costs: the memory and handles a
// watch takes, the processor time and wake-ups of a message loop that waits for it while nothing
// changes, how soon a write is seen, the work of looking at the file after a change (this
// program's own write, and another program's), and quilvex.exe's processor time at idle.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/WineHelpers.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "win32/FolderWatch.h"
#include "win32/Win32FileSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Memory {
  double workingSetKb = 0;
  double privateKb = 0;
  DWORD handles = 0;
};

Memory Now() {
  Memory m;
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                         sizeof pmc);
  m.workingSetKb = static_cast<double>(pmc.WorkingSetSize) / 1024.0;
  m.privateKb = static_cast<double>(pmc.PrivateUsage) / 1024.0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &m.handles);
  return m;
}

std::u16string U16(const std::wstring& s) {
  return {s.begin(), s.end()};
}

// Waits for the watch like the program's message loop does; returns the wake-ups in `ms`.
int IdleWakeUps(HANDLE watch, DWORD ms, double& cpuUsed) {
  const double before = quilvex::test::ProcessCpuMs(::GetCurrentProcess());
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  int wakeUps = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0)
      break;
    const DWORD r = ::MsgWaitForMultipleObjectsEx(1, &watch, static_cast<DWORD>(left.count()),
                                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r == WAIT_TIMEOUT)
      break;
    ++wakeUps;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&msg);
    if (r == WAIT_OBJECT_0)
      ::FindNextChangeNotification(watch);
  }
  cpuUsed = quilvex::test::ProcessCpuMs(::GetCurrentProcess()) - before;
  return wakeUps;
}

}  // namespace

int wmain() {
  wchar_t tempRoot[MAX_PATH];
  ::GetTempPathW(MAX_PATH, tempRoot);
  const std::wstring folder = std::wstring(tempRoot) + L"quilvex-watch-bench\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"quilvex.ini";

  quilvex::win32::Win32FileSystem fs;
  quilvex::SettingsStore store(fs);
  store.SetPath(U16(path));
  for (int n = 1; n <= quilvex::kSlotCount; ++n) {
    store.EditSlotText(n, u"snippet number " + quilvex::IntToText(n) + u", of ordinary length");
    store.EditSlotHotKey(n, static_cast<quilvex::ShortCut>(0xC030 + n % 10));
  }
  store.Save();

  // Memory and handles of one watch (a few of them, to see past the allocator's rounding).
  constexpr int kWatches = 16;
  const Memory before = Now();
  quilvex::win32::FolderWatch watches[kWatches];
  for (auto& w : watches)
    w.Start(U16(folder));
  const Memory after = Now();
  for (int i = 1; i < kWatches; ++i)
    watches[i].Stop();
  const HANDLE watch = watches[0].WaitHandle();

  double idleCpu = 0;
  constexpr DWORD kIdleMs = 10000;
  const int wakeUps = IdleWakeUps(watch, kIdleMs, idleCpu);

  // How soon another program's write is seen, and what looking at the file costs then.
  constexpr int kChanges = 20;
  double seenMs = 0, takeMs = 0, ownMs = 0;
  for (int i = 0; i < kChanges; ++i) {
    std::string bytes = "\xEF\xBB\xBF[String1]\r\nText=changed " + std::to_string(i) + "\r\n";
    const auto t0 = Clock::now();
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(h);
    ::WaitForSingleObject(watch, 5000);
    const auto t1 = Clock::now();
    ::FindNextChangeNotification(watch);
    store.TakeFileChange(1033);
    const auto t2 = Clock::now();
    // This program's own write, looked at afterwards: found to be known.
    store.EditSlotText(2, u"own " + quilvex::IntToText(i));
    store.Save();
    const auto t3 = Clock::now();
    store.TakeFileChange(1033);
    const auto t4 = Clock::now();
    seenMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    takeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    ownMs += std::chrono::duration<double, std::milli>(t4 - t3).count();
    ::Sleep(20);
    ::FindNextChangeNotification(watch);
  }

  // quilvex.exe itself at idle, with its watch.
  double exeIdleCpu = -1;
  {
    std::wstring exe = L"Z:";
    for (const char* p = QUILVEX_EXE_UNIX_PATH; *p; ++p)
      exe.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                         &pi)) {
      ::WaitForInputIdle(pi.hProcess, 10000);
      ::Sleep(3000);
      const double c0 = quilvex::test::ProcessCpuMs(pi.hProcess);
      ::Sleep(kIdleMs);
      exeIdleCpu = quilvex::test::ProcessCpuMs(pi.hProcess) - c0;
      ::TerminateProcess(pi.hProcess, 0);
      ::WaitForSingleObject(pi.hProcess, 5000);
      ::CloseHandle(pi.hProcess);
      ::CloseHandle(pi.hThread);
    }
  }

  for (auto& w : watches)
    w.Stop();
  ::DeleteFileW(path.c_str());
  ::RemoveDirectoryW(folder.c_str());

  std::printf(
      "folder watch, per watch: %+.1f KB working set, %+.1f KB private, %+.2f handles"
      " (process handles %lu -> %lu for %d watches)\n",
      (after.workingSetKb - before.workingSetKb) / kWatches,
      (after.privateKb - before.privateKb) / kWatches,
      (static_cast<double>(after.handles) - before.handles) / kWatches, before.handles,
      after.handles, kWatches);
  std::printf("idle wait on the watch for %.0f s: %d wake-ups, %.1f ms processor time\n",
              kIdleMs / 1000.0, wakeUps, idleCpu);
  std::printf("another program's write seen after %.2f ms on average (%d writes)\n",
              seenMs / kChanges, kChanges);
  std::printf("taking it (read, decode, merge 100 slots): %.2f ms; own write looked at: %.2f ms\n",
              takeMs / kChanges, ownMs / kChanges);
  if (exeIdleCpu >= 0)
    std::printf("quilvex.exe idle for %.0f s (watch waiting): %.1f ms processor time\n",
                kIdleMs / 1000.0, exeIdleCpu);
  return 0;
}
