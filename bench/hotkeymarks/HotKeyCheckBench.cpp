// What one hotkey edit costs the settings window: every row's combination checked again, the
// free ones tried under the spare identifier with the system's real RegisterHotKey. Measured
// with 100 rows of distinct combinations (the worst case: every row is tried), with half of the
// rows sharing five combinations (fewer tries), and for the registration pass itself.
// Prints the median of many rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/HotKeys.h"
#include "win32/HotKeyHost.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quilvex;

// The settings with the given codes.
Settings WithCodes(const SlotCodes& codes) {
  Settings value;
  for (int slot = 1; slot <= SlotCount; ++slot)
    value.Slot(slot).hotKey = codes[static_cast<std::size_t>(slot)];
  return value;
}

template <typename F>
double MedianMicroseconds(int rounds, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain() {
  HWND owner =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  win32::Win32HotKeyHost host(owner);
  HotKeyTable table(host);
  // Ctrl+Alt+Shift with keys F13..F24 and letters: combinations nobody else holds.
  SlotCodes distinct{};
  SlotCodes shared{};
  for (int i = 1; i <= SlotCount; ++i) {
    const ShortCut key = static_cast<ShortCut>(i <= 12 ? 0x7B + i : 'A' + (i - 13) % 26);
    const ShortCut mods = (i - 13) / 26 % 2 ? kShortCutCtrl | kShortCutAlt
                                            : kShortCutCtrl | kShortCutAlt | kShortCutShift;
    distinct[static_cast<std::size_t>(i)] = static_cast<ShortCut>(mods | key);
    shared[static_cast<std::size_t>(i)] = i % 2 ? distinct[static_cast<std::size_t>(i)]
                                                : distinct[static_cast<std::size_t>(i % 10 + 1)];
  }
  auto checkAll = [&](const SlotCodes& codes) {
    for (int i = 1; i <= SlotCount; ++i)
      table.CheckHotKey(codes, i);
  };
  const double edit = MedianMicroseconds(200, [&] { checkAll(distinct); });
  const double editShared = MedianMicroseconds(200, [&] { checkAll(shared); });
  const Settings slots = WithCodes(distinct);
  const double pass = MedianMicroseconds(50, [&] {
    table.RegisterHotKeys(slots);
    table.UnregisterHotKeys();
  });
  std::printf("check of 100 rows after an edit, 100 distinct combinations: %8.1f us\n", edit);
  std::printf("check of 100 rows after an edit, half of them shared:       %8.1f us\n", editShared);
  std::printf("registration pass + release pass, 100 combinations:         %8.1f us\n", pass);
  ::DestroyWindow(owner);
  return 0;
}
