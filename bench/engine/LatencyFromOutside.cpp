// The time from a hotkey press to the text in the program in front, measured from outside:
// quilvex.exe against bench_engine_minimal.exe, a minimal program that registers the same kind
// of hotkey and does the same clipboard and key work. Both run at once, quilvex.exe on
// Ctrl+Alt+F12 and the minimal program on Ctrl+Alt+F11, and their presses alternate, so that
// both meet the same load of the machine. Each press is the combination pressed and let go at
// once by SendInput; the time runs until the target's Edit holds the text.
//
//   bench_engine.exe latency [presses] [quilvex.exe]   (30 presses; the build's quilvex.exe)
//
// The user's settings file is put aside for the run and back after it.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "MinimalInsert.h"
#include "tests/support/InsertionTarget.h"
#include "tests/support/WineHelpers.h"
#include "base/ExternalNames.h"
#include "tests/support/QuilvexDriver.h"

namespace {

using namespace quilvex::test;

constexpr int kCtrlAltF12 = 0x4000 | 0x8000 | VK_F12;

double NowMs() {
  static LARGE_INTEGER frequency = [] {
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

// Presses Ctrl+Alt+`key` and gives the time until the target's Edit holds `arrived`, ms; none
// when it does not within 3 s.
std::optional<double> TimePress(HWND top, WORD key, const std::wstring& arrived) {
  ::SendMessageW(top, kTargetReset, 0, 0);
  HWND edit = reinterpret_cast<HWND>(::SendMessageW(top, kTargetFocus, 0, 0));
  WaitFor([&] { return ::GetForegroundWindow() == top; }, 1000);
  ::Sleep(50);  // the last press's keys and messages have settled
  const double start = NowMs();
  PressCombination({VK_CONTROL, VK_MENU}, key);
  while (ControlText(edit) != arrived) {
    if (NowMs() - start > 3000)
      return std::nullopt;
  }
  return NowMs() - start;
}

}  // namespace

int RunLatency(int argc, wchar_t** argv) {
  const int presses = argc > 0 ? std::max(1, _wtoi(argv[0])) : 30;
  const std::wstring exe = argc > 1 ? std::wstring(argv[1]) : quilvex::e2e::QuilvexExe();
  quilvex::e2e::SettingsFileGuard keep;

  ChildProcess target(L"\"" + ExeFolder() + L"bench_engine_target.exe\"");
  HWND top = target.FindWindowOfClass(kTargetClass);
  if (!top) {
    std::printf("the target did not start\n");
    return 1;
  }
  std::printf("Hotkey press to text in the target, from outside, ms (%d presses each)\n", presses);
  std::printf("%-14s %-10s %9s %9s %9s %6s\n", "method", "program", "median", "p90", "mean",
              "fail");
  const char* names[] = {"quilvex", "minimal"};
  const WORD keys[] = {VK_F12, VK_F11};
  int allFailures = 0;
  for (const int method : {3, 1}) {
    // What the Edit holds once the text has arrived: set raw, or pasted with its line break.
    const std::wstring& arrived = method == 1 ? minimal::kRaw : minimal::kExpanded;
    quilvex::e2e::WriteBytes(
        quilvex::e2e::SettingsFilePath(),
        quilvex::e2e::OneSlotSettings(method, kCtrlAltF12, "Hello{\\n}World, 0123456789"));
    ChildProcess program(L"\"" + exe + L"\"");
    ChildProcess yardstick(L"\"" + ExeFolder() + L"bench_engine_minimal.exe\" " +
                           std::to_wstring(method) + L" " + std::to_wstring(VK_F11));
    HWND window = program.FindWindowOfClass(quilvex::external::kMainWindowClass, 10000, true);
    HWND minimalWindow = yardstick.FindWindowOfClass(L"QuilvexMinimalSnippet", 10000, true);
    // quilvex.exe has registered its hotkeys once its caption carries the version.
    DWORD_PTR result = 0;
    if (!window || !minimalWindow || !WaitFor([&] { return ControlText(window).size() > 11; }) ||
        !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) {
      std::printf("the programs did not start\n");
      return 1;
    }
    std::vector<double> times[2];
    int failures[2] = {0, 0};
    for (int i = 0; i <= presses; ++i) {  // press 0 warms up and is not counted
      for (int p = 0; p < 2; ++p) {
        const std::optional<double> took = TimePress(top, keys[p], arrived);
        if (i == 0)
          continue;
        if (took)
          times[p].push_back(*took);
        else
          ++failures[p];
      }
    }
    program.Close(window);
    yardstick.Close(minimalWindow);
    quilvex::e2e::Quilvex::ReleaseHotKeyAtoms();
    double medians[2], p90s[2];
    for (int p = 0; p < 2; ++p) {
      double sum = 0;
      for (const double t : times[p])
        sum += t;
      medians[p] = Percentile(times[p], 0.5);
      p90s[p] = Percentile(times[p], 0.9);
      std::printf("%-14s %-10s %9.2f %9.2f %9.2f %6d\n", method == 3 ? "3 Ctrl+V" : "1 WM_SETTEXT",
                  names[p], medians[p], p90s[p],
                  times[p].empty() ? 0.0 : sum / static_cast<double>(times[p].size()), failures[p]);
      allFailures += failures[p];
    }
    std::printf("%-14s %-10s %9.2fx %8.2fx\n", "", "ratio", medians[0] / medians[1],
                p90s[0] / p90s[1]);
  }
  target.Close(top);
  return allFailures > 0 ? 1 : 0;
}
