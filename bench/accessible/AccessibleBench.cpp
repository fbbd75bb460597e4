// What naming the rows' boxes adds to the settings window's first opening, in-process: the 100
// rows made (400 controls) against the 200 names given to their boxes, the first of which makes
// the annotation service (COM initialized on this thread, the service created), and 200 names
// given again (a language change). Prints the medians of several runs, each in a fresh window;
// the service is made once per process, as in the program, so its cost is printed on its own.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Settings.h"
#include "ui/ControlIds.h"
#include "ui/RowNames.h"
#include "ui/SlotRows_win.h"
#include "win32/Accessible.h"
#include "win32/CommonControls.h"

namespace {

using Clock = std::chrono::steady_clock;
using quilvex::kSlotCount;

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A row's box, found by its identifier in its row's frame.
HWND RowBox(const quilvex::SlotRows& rows, int (*id)(int), int slot) {
  return ::GetDlgItem(rows.Frame(slot), id(slot));
}

// Names every row's two boxes as the rows do.
int NameAll(const quilvex::SlotRows& rows, const std::u16string& stringText,
            const std::u16string& hotkeyText) {
  int stored = 0;
  for (int i = 1; i <= kSlotCount; ++i) {
    const std::u16string caption = quilvex::RowCaption(stringText, i);
    stored +=
        quilvex::win32::SetAccessibleName(RowBox(rows, quilvex::control_ids::RowEdit, i), caption)
            ? 1
            : 0;
    stored += quilvex::win32::SetAccessibleName(RowBox(rows, quilvex::control_ids::RowHotKey, i),
                                                quilvex::RowHotKeyName(caption, hotkeyText))
                  ? 1
                  : 0;
  }
  return stored;
}

}  // namespace

int wmain() {
  quilvex::win32::LoadCommonControls(ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS);
  constexpr int kRuns = 7;
  std::vector<double> make, names, renames;
  double service = 0;
  int stored = 0;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 is the warm-up
    HWND top = ::CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    // The rows as the program makes them, names included; the names alone are timed apart.
    quilvex::SlotRows rows(quilvex::SlotRows::Events{});
    rows.CreateBox(top, 900);
    rows.Layout(96, {0, 0, 700, 400});
    const bool first = run == 0;
    auto start = Clock::now();
    if (first) {
      // The service alone: one name on the window makes it.
      quilvex::win32::SetAccessibleName(top, u"bench");
      service = Ms(start);
    }
    start = Clock::now();
    rows.CreateRows(96, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), u"String",
                    u"Hotkey:", quilvex::Settings{});
    const double made = Ms(start);
    start = Clock::now();
    stored = NameAll(rows, u"String", u"Hotkey:");
    const double named = Ms(start);
    start = Clock::now();
    NameAll(rows, u"Строка", u"Горячая клавиша:");
    const double renamed = Ms(start);
    if (!first) {
      make.push_back(made);
      names.push_back(named);
      renames.push_back(renamed);
    }
    ::DestroyWindow(top);
  }
  std::printf("medians of %d runs after a warm-up\n", kRuns);
  std::printf("annotation service made (COM + service, once)  %8.2f ms\n", service);
  std::printf("100 rows made (400 controls, names included)   %8.2f ms\n", Median(make));
  std::printf("200 names given again                          %8.2f ms  (%d of 200 stored)\n",
              Median(names), stored);
  std::printf("200 names in another language                  %8.2f ms\n", Median(renames));
  return 0;
}
