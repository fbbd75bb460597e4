// Start with Windows: when the close-time step touches the Run value, and what it writes.
#include <gtest/gtest.h>

#include "ui/AutoRun.h"

namespace quilvex {
namespace {

TEST(AutoRunDecision, OnlyAChangedMarkTouchesTheValue) {
  struct Case {
    bool checked;
    bool wasOn;
    AutoRunAction action;
  };
  const Case cases[] = {
      {false, false, AutoRunAction::kNothing},
      {true, true, AutoRunAction::kNothing},  // an existing value keeps its data
      {true, false, AutoRunAction::kWrite},
      {false, true, AutoRunAction::kDelete},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutoRunDecision(c.checked, c.wasOn), c.action) << c.checked << c.wasOn;
  }
}

TEST(AutoRunCommandLine, QuotedPathThenSwitch) {
  EXPECT_EQ(AutoRunCommandLine(u"C:\\Program Files\\TQ Quilvex\\quilvex.exe"),
            u"\"C:\\Program Files\\TQ Quilvex\\quilvex.exe\" /t");
  EXPECT_EQ(AutoRunCommandLine(u"C:\\a%d\\q.exe"), u"\"C:\\a%d\\q.exe\" /t");
}

}  // namespace
}  // namespace quilvex
