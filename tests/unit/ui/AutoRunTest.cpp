// Start with Windows: when the close-time step touches the Run value, and what it writes.
#include <gtest/gtest.h>

#include "base/Unicode.h"
#include "base/AutoRun.h"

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

// Whether the Run value starts this executable, for an executable in a folder with a blank in its
// name and one without. Paths compare without regard to ASCII case here; the system's comparison
// (non-ASCII letters too) is exercised under Wine.
TEST(RunValueStartsExe, OnlyACommandThatStartsThisFile) {
  constexpr std::u16string_view kSpaced = u"C:\\Apps\\TQ Quilvex\\quilvex.exe";
  constexpr std::u16string_view kPlain = u"C:\\Apps\\quilvex.exe";
  struct Case {
    std::u16string_view data;
    std::u16string_view exe;
    bool starts;
  };
  const Case cases[] = {
      // As this program writes it, and as hand editors and other tools vary it.
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex.exe\" /t", kSpaced, true},
      {u"\"c:\\apps\\tq quilvex\\QUILVEX.EXE\" /t", kSpaced, true},
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex.exe\"", kSpaced, true},
      {u" \t\"C:\\Apps\\TQ Quilvex\\quilvex.exe\" /t", kSpaced, true},
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex.exe", kSpaced, true},  // no closing quote
      {u"C:\\Apps\\TQ Quilvex\\quilvex.exe /t", kSpaced, true},
      {u"C:\\Apps\\quilvex.exe /t", kPlain, true},
      {u"C:\\Apps\\quilvex.exe\t/t", kPlain, true},
      {u"c:\\APPS\\quilvex.exe", kPlain, true},
      // Another copy, another file, a longer name, the switch inside the quotes.
      {u"\"D:\\Old\\TQ Quilvex\\quilvex.exe\" /t", kSpaced, false},
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex2.exe\" /t", kSpaced, false},
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex.exe.old\" /t", kSpaced, false},
      {u"\"C:\\Apps\\TQ Quilvex\\quilvex.exe /t\"", kSpaced, false},
      {u"\"C:\\Apps\\TQ Quilvex\\\" /t", kSpaced, false},
      {u"C:\\Apps\\quilvex.exe.old /t", kPlain, false},
      {u"C:\\Apps\\quilvex.ex", kPlain, false},
      {u"quilvex.exe /t", kPlain, false},
      // Nothing to start, or nothing to compare with.
      {u"", kPlain, false},
      {u"  \t", kPlain, false},
      {u"\"\" /t", kPlain, false},
      {u"\"\" /t", u"", false},
      {u"", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunValueStartsExe(c.data, c.exe, &EqualAsciiNoCase), c.starts)
        << EncodeUtf8(c.data) << " | " << EncodeUtf8(c.exe);
  }
}

}  // namespace
}  // namespace quilvex
