#pragma once
// The hotkey table over the fake hotkey host, its presses run on the recording desktop, and the
// slots of a settings value written as the few entries a case needs.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/HotKeyPress.h"
#include "engine/HotKeys.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeHotKeyHost.h"

namespace quilvex::test {

// The slots of a settings value, written as the few entries a case needs.
struct SlotTable {
  std::map<int, ShortCut> hotkeys;
  std::map<int, std::u16string> texts;
  InsertionMethod method = InsertionMethod::kReplaceText;
  bool clipboardHistory = false;
  bool clipboardRestore = false;
  std::uint32_t clipboardClearSeconds = 0;

  Settings Value() const {
    Settings value;
    value.clipboardHistory = clipboardHistory;
    value.clipboardRestore = clipboardRestore;
    value.clipboardClearSeconds = clipboardClearSeconds;
    value.method = method;
    for (const auto& [slot, code] : hotkeys)
      value.Slot(slot).hotKey = code;
    for (const auto& [slot, text] : texts)
      value.Slot(slot).text = text;
    return value;
  }
};

struct HotKeyFixture : ::testing::Test {
  test::FakeHotKeyHost host;
  SlotTable slots;
  HotKeyTable table{host};
  test::FakeDesktop desktop;
  PressRunner runner{desktop.Ports(), desktop.layouts};

  // Presses a combination: what the main window's handler gets, if the system posts anything.
  void Press(ShortCut code) {
    desktop.log.clear();
    if (const std::int32_t id = host.IdFor(code))
      PressHotKey(table, runner, slots.Value(), static_cast<std::uint64_t>(id));
  }
  // Opening and closing the settings window.
  void OpenAndClose() {
    table.UnregisterHotKeys();
    table.RegisterHotKeys(slots.Value());
  }
};

}  // namespace quilvex::test
