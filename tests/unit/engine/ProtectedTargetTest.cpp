// When the program in front is protected from this one (it runs with a higher integrity level,
// or the system refuses a message to it), the user is told once per target process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/FakeDesktop.h"
#include "engine/ProtectedTarget.h"
#include "engine/Press.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using test::Request;

constexpr std::uint32_t kLow = 0x1000, kMedium = 0x2000, kHigh = 0x3000;

TEST(ProtectedTargetNotice, DecidesByTheLevelsOrARefusalOncePerProcess) {
  using Level = std::optional<std::uint32_t>;
  struct Step {
    const char* what;
    TargetProcess target;
    Level own;
    bool refused;  // the step is a refused send, not the check before a delivery
    bool tell;
  };
  const TargetProcess editor{10, 500, kHigh};
  const Step steps[] = {
      {"higher", editor, kMedium, false, true},
      {"the same process again", editor, kMedium, false, false},
      {"the same process refusing a send", editor, kMedium, true, false},
      {"its id used again by a new process", {10, 900, kHigh}, kMedium, false, true},
      {"equal", {11, 1, kMedium}, kMedium, false, false},
      {"lower", {12, 1, kLow}, kMedium, false, false},
      {"target level unknown", {13, 1, std::nullopt}, kMedium, false, false},
      {"own level unknown", {14, 1, kHigh}, std::nullopt, false, false},
      {"unknown level, then a refused send", {13, 1, std::nullopt}, kMedium, true, true},
      {"equal level, then a refused send", {11, 1, kMedium}, kMedium, true, true},
      {"refused again", {11, 1, kMedium}, kMedium, true, false},
      {"nothing in front", {0, 0, kHigh}, kMedium, false, false},
      {"nothing in front refusing", {0, 0, std::nullopt}, kMedium, true, false},
  };
  ProtectedTargetNotice notice;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.refused ? notice.AfterRefusal(s.target) : notice.BeforeDelivery(s.target, s.own),
              s.tell);
  }
}

struct Delivery : ::testing::Test {
  FakeDesktop desktop;
  PressRunner runner{desktop.Ports(), desktop.layouts};
  int told = 0;
  void SetUp() override {
    runner.SetNoticeHandler([this](PressNotice notice) {
      if (notice != PressNotice::kProtectedTarget)
        return;
      ++told;
      desktop.log.push_back("Told");
    });
  }
};

// Told before anything is sent, and the delivery is tried all the same (the text is on the
// clipboard either way); told once for the process, whatever the method.
TEST_F(Delivery, AnElevatedTargetIsToldOfBeforeTheDeliveryOnce) {
  desktop.target = {0x77, 1000, kHigh};
  runner.Run(Request(u"ab", InsertionMethod::kReplaceText));
  EXPECT_THAT(desktop.Events(),
              ::testing::ElementsAre("Clipboard ab", "Told", "Focus", "SetText ab -> 500"));
  for (int method : {0, 2, 3})
    runner.Run(Request(u"ab", static_cast<InsertionMethod>(method)));
  EXPECT_EQ(told, 1);
  desktop.target = {0x78, 1000, kHigh};
  runner.Run(Request(u"ab", InsertionMethod::kPasteKeys));
  EXPECT_EQ(told, 2) << "another elevated process";
}

TEST_F(Delivery, NothingDeliveredNothingTold) {
  desktop.target = {0x77, 1000, kHigh};
  runner.Run(Request(u"", InsertionMethod::kReplaceText));      // an empty slot
  runner.Run(Request(u"ab", static_cast<InsertionMethod>(5)));  // no method
  runner.Run(Request(u"ab", static_cast<InsertionMethod>(-1)));
  EXPECT_EQ(told, 0);
}

// A refused message ends the press's sends to that window and tells the user, once.
TEST_F(Delivery, ARefusedSendIsToldOfAndEndsTheSends) {
  desktop.sendOutcome = SendOutcome::kRefused;
  runner.Run(Request(u"abc", InsertionMethod::kTypeCharacters));
  EXPECT_THAT(desktop.Events(),
              ::testing::ElementsAre("Clipboard abc", "Focus", "Char 61 -> 500 (refused)", "Told"));
  runner.Run(Request(u"abc", InsertionMethod::kPasteMessage));
  EXPECT_EQ(told, 1);
}

// Synthesized keys that the system does not take, all or some, are a refusal as well: told once
// per process, after the keys; keys taken whole tell nothing.
TEST_F(Delivery, KeysTheSystemDoesNotTakeAreToldOfOnce) {
  runner.Run(Request(u"ab", InsertionMethod::kPasteKeys));
  EXPECT_EQ(told, 0);
  desktop.keysTaken = {0};
  desktop.log.clear();
  runner.Run(Request(u"ab", InsertionMethod::kPasteKeys));
  EXPECT_THAT(desktop.Events(),
              ::testing::ElementsAre("Clipboard ab", "Map 11", "Map 56", "Map 56", "Map 11",
                                     "Keys | 11 11 0, 56 56 0, 56 56 2, 11 11 2", "Told"));
  desktop.keysTaken = {0};
  runner.Run(Request(u"ab", InsertionMethod::kPasteKeys));
  EXPECT_EQ(told, 1) << "the same process again";
  desktop.target = {0x78, 1000, kMedium};
  desktop.keysTaken = {2};
  runner.Run(Request(u"ab", InsertionMethod::kPasteKeys));
  EXPECT_EQ(told, 2) << "another process, taking half of the keys";
}

}  // namespace
}  // namespace quilvex
