#pragma once
// The end-to-end delivery tests' setting: Wine's Notepad, started once for a suite, emptied and
// brought to the front for each test, and quilvex.exe started with a settings file of the
// test's own (the user's file is put aside meanwhile).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/WineHelpers.h"
#include "tests/support/QuilvexDriver.h"
#include "tests/support/NotepadSuite.h"

namespace quilvex::e2e {

class NotepadInFront : public NotepadSuite {
 protected:
  // Writes the settings file, starts quilvex.exe and puts the empty Notepad in front.
  void Start(const std::string& settings) {
    ASSERT_NE(edit_, nullptr) << "Notepad did not start";
    WriteBytes(SettingsFilePath(), settings);
    ASSERT_TRUE(q_.StartAndWait());
    ASSERT_TRUE(EmptyInFront());
  }

  // Slot 1 on Ctrl+V itself, method 3: a press pastes once (the program's own Ctrl+V does not
  // fire the slot again), the program goes idle, and the slot's hotkey works again after. With
  // `holdSynthesizedMs`, a slow hook of another program holds up every synthesized key that long
  // while the first press is handled.
  void CheckCtrlVSlotPastesOnceAndGoesIdle(DWORD holdSynthesizedMs) {
    Start(OneSlotSettings(3, 0x4000 | 'V', "pasted once"));
    {
      std::optional<test::KeyRecorder> slowHook;
      if (holdSynthesizedMs != 0) {
        slowHook.emplace(holdSynthesizedMs);
        ASSERT_TRUE(slowHook->Ready());
      }
      test::PressCombination({VK_CONTROL}, 'V');
      EXPECT_TRUE(WaitUntil([] { return test::ControlText(edit_) == L"pasted once"; }))
          << ::testing::PrintToString(test::ControlText(edit_));
      ::Sleep(1000 + 4 * holdSynthesizedMs);
      EXPECT_EQ(test::ControlText(edit_), L"pasted once") << "delivered more than once";
    }
    const double before = test::ProcessCpuMs(q_.Process());
    ::Sleep(1000);
    const double used = test::ProcessCpuMs(q_.Process()) - before;
    EXPECT_LT(used, 50.0) << "the program still works: " << used << " ms of processor time in 1 s";
    test::PressCombination({VK_CONTROL}, 'V');
    EXPECT_TRUE(WaitUntil([] { return test::ControlText(edit_) == L"pasted oncepasted once"; }))
        << ::testing::PrintToString(test::ControlText(edit_));
  }

  SettingsFileGuard guard_;
  Quilvex q_;
};

}  // namespace quilvex::e2e
