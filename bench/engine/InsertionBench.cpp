// The time from WM_HOTKEY to the last synthesized message or key event, for each insertion
// method: the engine (PressHotKey -> the press pipeline on the system desktop) against a minimal
// handler that makes the same system calls with nothing around them. Run under Wine by hand:
//
//   . build/win/wine-env.sh && wine build/win/bench/engine/bench_engine.exe [runs]
//
// With "latency" as its first argument it measures from outside instead (LatencyFromOutside.cpp);
// with "restore", the time until the user's clipboard is back after a press (RestoreLatency.cpp).
//
// The target is bench_engine_target.exe (a multi-line Edit in another process, in front). Every
// run checks that the text arrived there; a run whose text did not arrive, or whose system
// calls failed, is counted as a failure and not timed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MinimalInsert.h"
#include "tests/support/InsertionTarget.h"
#include "tests/support/WineHelpers.h"
#include "base/Error.h"
#include "engine/HotKeys.h"
#include "engine/HotKeyPress.h"
#include "engine/Press.h"
#include "win32/SystemDesktop.h"
#include "win32/Win32KeyboardLayouts.h"
#include "win32/HotKeyHost.h"

using namespace quilvex;
using namespace quilvex::test;

namespace {

using minimal::kExpanded;
using minimal::kRaw;
using minimal::kText;

// The settings: slot 1 holds the text under Ctrl+Alt+F12; the method is set per measurement.
Settings OneSlot() {
  Settings value;
  value.method = InsertionMethod::kTypeCharacters;
  value.Slot(1) = {kText, static_cast<ShortCut>(VK_F12 | kShortCutCtrl | kShortCutAlt)};
  return value;
}

struct Bench {
  HWND window = nullptr;
  Settings slots = OneSlot();
  std::unique_ptr<win32::Win32HotKeyHost> host;
  std::unique_ptr<HotKeyTable> table;
  win32::Win32KeyboardLayouts layouts;
  std::unique_ptr<win32::SystemDesktop> desktop;
  std::unique_ptr<PressRunner> runner;
  bool minimal = false;
  bool handled = false;
  bool failed = false;  // the handler's calls failed
  double lastMs = 0;
  LARGE_INTEGER frequency{};
};
Bench g;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_HOTKEY) {
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    g.failed = false;
    if (g.minimal) {
      g.failed = !minimal::Insert(w, static_cast<int>(g.slots.method));
    } else {
      try {
        PressHotKey(*g.table, *g.runner, g.slots, static_cast<std::uint64_t>(wp));
      } catch (const Error&) {
        g.failed = true;
      }
    }
    ::QueryPerformanceCounter(&end);
    g.lastMs = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
               static_cast<double>(g.frequency.QuadPart);
    g.handled = true;
    return 0;
  }
  return ::DefWindowProcW(w, m, wp, lp);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v)
    s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

}  // namespace

int RunLatency(int argc, wchar_t** argv);
int RunRestore(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wstring(argv[1]) == L"latency")
    return RunLatency(argc - 2, argv + 2);
  if (argc > 1 && std::wstring(argv[1]) == L"restore")
    return RunRestore(argc - 2, argv + 2);
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
  ::QueryPerformanceFrequency(&g.frequency);

  ChildProcess target(L"\"" + ExeFolder() + L"bench_engine_target.exe\"");
  HWND top = target.FindWindowOfClass(kTargetClass);
  if (!top) {
    std::printf("the target did not start\n");
    return 1;
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuilvexInsertionBench";
  ::RegisterClassW(&wc);
  g.window = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               wc.hInstance, nullptr);
  g.host = std::make_unique<win32::Win32HotKeyHost>(g.window);
  g.table = std::make_unique<HotKeyTable>(*g.host);
  g.desktop = std::make_unique<win32::SystemDesktop>();
  g.runner = std::make_unique<PressRunner>(g.desktop->Ports(), g.layouts);
  g.table->RegisterHotKeys(g.slots);
  if (!g.table->IsRegistered(1)) {
    std::printf("Ctrl+Alt+F12 could not be registered\n");
    return 1;
  }

  const char* names[] = {"0 WM_CHAR x26", "1 WM_SETTEXT", "2 WM_PASTE", "3 Ctrl+V (4 keys)"};
  std::printf(
      "Time from WM_HOTKEY to the last message or key event, ms (%d runs each, "
      "target in another process)\n",
      runs);
  std::printf("%-20s %14s %14s %14s %14s %9s %9s\n", "method", "engine median", "minimal median",
              "engine mean", "minimal mean", "eng.fail", "min.fail");
  int allFailures = 0;
  for (int method = 0; method < 4; ++method) {
    g.slots.method = static_cast<InsertionMethod>(method);
    // What the Edit holds once the text has arrived: the raw text when typed or set, the text
    // with its line breaks when pasted.
    const std::wstring& arrived = method < 2 ? kRaw : kExpanded;
    std::vector<double> times[2];
    int failures[2] = {0, 0};
    for (int i = 0; i <= runs; ++i) {  // run 0 warms up and is not counted
      for (int variant = 0; variant < 2; ++variant) {
        ::SendMessageW(top, kTargetReset, 0, 0);
        HWND edit = reinterpret_cast<HWND>(::SendMessageW(top, kTargetFocus, 0, 0));
        g.minimal = variant == 1;
        g.handled = false;
        PressCombination({VK_CONTROL, VK_MENU}, VK_F12);
        if (!WaitFor([] { return g.handled; }, 5000)) {
          std::printf("no WM_HOTKEY\n");
          return 1;
        }
        // The target has the text once it shows it (the keys of a Ctrl+V take a moment).
        const bool ok = !g.failed && WaitFor([&] { return ControlText(edit) == arrived; }, 2000);
        if (i > 0) {
          if (ok)
            times[variant].push_back(g.lastMs);
          else
            ++failures[variant];
        }
      }
    }
    std::printf("%-20s %14.3f %14.3f %14.3f %14.3f %9d %9d\n", names[method], Median(times[0]),
                Median(times[1]), Mean(times[0]), Mean(times[1]), failures[0], failures[1]);
    allFailures += failures[0] + failures[1];
  }
  if (allFailures > 0)
    std::printf("%d runs failed: their times are left out\n", allFailures);
  g.table->UnregisterHotKeys();
  ::DestroyWindow(g.window);
  target.Close(top);
  return allFailures > 0 ? 1 : 0;
}
