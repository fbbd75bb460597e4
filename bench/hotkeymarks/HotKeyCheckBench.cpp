// What one hotkey edit costs the settings window: every row's combination checked again, the
// free ones tried under the spare identifier with the system's real RegisterHotKey. Measured
// with 100 rows of distinct combinations (the worst case: every row is tried), with half of the
// rows sharing five combinations (fewer tries), and for the registration pass itself; against
// the yardstick of the system calls alone: 100 bare RegisterHotKey/UnregisterHotKey pairs of
// the same combinations. Prints the median of many rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/HotKeys.h"
#include "win32/HotKeyHost.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quilvex;

// The settings with the given codes.
Settings WithCodes(const SlotCodes& codes) {
  Settings value;
  for (int slot = 1; slot <= kSlotCount; ++slot)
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
  // Combinations nobody else holds: the letters and F13..F24 (38 keys) with Ctrl+Alt+Shift, then
  // with Ctrl+Alt, then with Alt+Shift; 100 of them, each once.
  constexpr int kKeys = 38;
  const ShortCut modifierSets[] = {kShortCutCtrl | kShortCutAlt | kShortCutShift,
                                   kShortCutCtrl | kShortCutAlt, kShortCutAlt | kShortCutShift};
  SlotCodes distinct{};
  SlotCodes shared{};
  for (int i = 1; i <= kSlotCount; ++i) {
    const int k = (i - 1) % kKeys;
    const ShortCut key = static_cast<ShortCut>(k < 26 ? 'A' + k : 0x7C + (k - 26));
    distinct[static_cast<std::size_t>(i)] =
        static_cast<ShortCut>(modifierSets[(i - 1) / kKeys] | key);
  }
  for (int i = 1; i <= kSlotCount; ++i) {
    shared[static_cast<std::size_t>(i)] = i % 2 ? distinct[static_cast<std::size_t>(i)]
                                                : distinct[static_cast<std::size_t>(i % 10 + 1)];
  }
  // The worst case is measured only if it is one: 100 different combinations, every one free.
  const std::set<ShortCut> different(distinct.begin() + 1, distinct.end());
  if (different.size() != static_cast<std::size_t>(kSlotCount)) {
    std::fprintf(stderr, "only %zu distinct combinations\n", different.size());
    return 1;
  }
  for (int i = 1; i <= kSlotCount; ++i) {
    if (table.CheckHotKey(distinct, i).outcome != HotKeyOutcome::kRegistered) {
      std::fprintf(stderr, "row %d: its combination is not free here\n", i);
      return 1;
    }
  }
  UINT mods[kSlotCount + 1] = {};
  UINT keys[kSlotCount + 1] = {};
  for (int i = 1; i <= kSlotCount; ++i) {
    const ShortCut code = distinct[static_cast<std::size_t>(i)];
    mods[i] = ((code & kShortCutCtrl) ? MOD_CONTROL : 0U) | ((code & kShortCutAlt) ? MOD_ALT : 0U) |
              ((code & kShortCutShift) ? MOD_SHIFT : 0U);
    keys[i] = code & 0xFFU;
  }

  auto checkAll = [&](const SlotCodes& codes) {
    for (int i = 1; i <= kSlotCount; ++i)
      table.CheckHotKey(codes, i);
  };
  const double bare = MedianMicroseconds(200, [&] {
    for (int i = 1; i <= kSlotCount; ++i) {
      ::RegisterHotKey(owner, 0xB000, mods[i], keys[i]);
      ::UnregisterHotKey(owner, 0xB000);
    }
  });
  const double edit = MedianMicroseconds(200, [&] { checkAll(distinct); });
  const double editShared = MedianMicroseconds(200, [&] { checkAll(shared); });
  const Settings slots = WithCodes(distinct);
  const double pass = MedianMicroseconds(50, [&] {
    table.RegisterHotKeys(slots);
    table.UnregisterHotKeys();
  });
  std::printf("yardstick: 100 bare RegisterHotKey + UnregisterHotKey pairs:  %8.1f us\n", bare);
  std::printf("check of 100 rows after an edit, 100 distinct combinations: %8.1f us (%.2fx)\n",
              edit, edit / bare);
  std::printf("check of 100 rows after an edit, half of them shared:       %8.1f us (%.2fx)\n",
              editShared, editShared / bare);
  std::printf("registration pass + release pass, 100 combinations:         %8.1f us (%.2fx)\n",
              pass, pass / bare);
  ::DestroyWindow(owner);
  return 0;
}
