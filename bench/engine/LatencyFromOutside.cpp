// The time from a hotkey press to the text in the program in front, measured from outside:
// quilvex.exe against bench_engine_minimal.exe, a minimal program that registers the same
// hotkey and does the same clipboard and key work. Each press is Ctrl+Alt+F12 pressed and let go
// at once by SendInput; the time runs until the target's Edit holds the text.
//
//   bench_engine.exe latency [presses] [quilvex.exe]   (30 presses; the build's quilvex.exe)
//
// The user's settings file is put aside for the run and back after it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MinimalInsert.h"
#include "TargetProtocol.h"
#include "WineHelpers.h"
#include "tests/e2e/shell/Driver.h"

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

// A program under measurement, started and ready to take the hotkey.
struct Program {
  std::wstring name;
  std::wstring commandLine;
  const wchar_t* windowClass;
};

// Presses the hotkey `presses` times (after one that warms up) and gives the times, ms; a press
// whose text does not arrive within 3 s is counted in `failures`.
std::vector<double> Measure(HWND top, const std::wstring& arrived, int presses, int& failures) {
  std::vector<double> times;
  for (int i = 0; i <= presses; ++i) {
    ::SendMessageW(top, kTargetReset, 0, 0);
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(top, kTargetFocus, 0, 0));
    WaitFor([&] { return ::GetForegroundWindow() == top; }, 1000);
    ::Sleep(50);  // the last press's keys and messages have settled
    const double start = NowMs();
    PressCombination({VK_CONTROL, VK_MENU}, VK_F12);
    bool ok = false;
    for (;;) {
      if (ControlText(edit) == arrived) {
        ok = true;
        break;
      }
      if (NowMs() - start > 3000)
        break;
    }
    const double took = NowMs() - start;
    if (i == 0)
      continue;
    if (ok)
      times.push_back(took);
    else
      ++failures;
  }
  return times;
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
  int allFailures = 0;
  for (const int method : {3, 1}) {
    // What the Edit holds once the text has arrived: set raw, or pasted with its line break.
    const std::wstring& arrived = method == 1 ? minimal::kRaw : minimal::kExpanded;
    quilvex::e2e::WriteBytes(
        quilvex::e2e::SettingsFilePath(),
        quilvex::e2e::OneSlotSettings(method, kCtrlAltF12, "Hello{\\n}World, 0123456789"));
    const Program programs[] = {
        {L"quilvex", L"\"" + exe + L"\"", L"TForm1"},
        {L"minimal", L"\"" + ExeFolder() + L"bench_engine_minimal.exe\" " + std::to_wstring(method),
         L"QuilvexMinimalSnippet"},
    };
    double medians[2] = {0, 0};
    double p90s[2] = {0, 0};
    for (int p = 0; p < 2; ++p) {
      ChildProcess program(programs[p].commandLine);
      HWND window = program.FindWindowOfClass(programs[p].windowClass, 10000, true);
      // quilvex.exe has registered its hotkeys once its caption carries the version.
      DWORD_PTR result = 0;
      const bool ready =
          window && WaitFor([&] { return ControlText(window).size() > 11 || p == 1; }, 10000) &&
          ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
      if (!ready) {
        std::printf("%ls did not start\n", programs[p].name.c_str());
        return 1;
      }
      int failures = 0;
      const std::vector<double> times = Measure(top, arrived, presses, failures);
      program.Close(window);
      quilvex::e2e::Quilvex::ReleaseHotKeyAtoms();
      double sum = 0;
      for (const double t : times)
        sum += t;
      medians[p] = Percentile(times, 0.5);
      p90s[p] = Percentile(times, 0.9);
      std::printf("%-14s %-10ls %9.2f %9.2f %9.2f %6d\n", method == 3 ? "3 Ctrl+V" : "1 WM_SETTEXT",
                  programs[p].name.c_str(), medians[p], p90s[p],
                  times.empty() ? 0.0 : sum / static_cast<double>(times.size()), failures);
      allFailures += failures;
    }
    std::printf("%-14s %-10s %9.2fx %8.2fx\n", "", "ratio", medians[0] / medians[1],
                p90s[0] / p90s[1]);
  }
  target.Close(top);
  return allFailures > 0 ? 1 : 0;
}
