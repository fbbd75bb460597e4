// The keystroke plan of a text under a layout: each character on its key with the layout's scan
// code and the Shift and AltGr it needs, everything else as Unicode events, line breaks and tabs
// as their keys, Caps Lock undone. The layouts are tables (tests/support/FakeKeyboardLayouts.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Unicode.h"
#include "engine/Keystrokes.h"
#include "tests/support/FakeKeyboardLayouts.h"

namespace quilvex {
namespace {

using test::FakeKeyboardLayouts;
using test::FakeLayout;

// The layout a plan is made for: the only one installed.
constexpr KeyboardLayoutId kLayout = 0x1;

std::string Hex(unsigned v, int width = 2) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", width, v);
  return b;
}

// A keystroke in short: "U+00E9" for Unicode events (a pair as "U+D83D,U+DE00"), else the
// modifiers and the key as "AltGr+Shift+41@1E" (virtual key @ scan code). Short() checks that
// the events are a proper press: modifiers down in order, the key down and up, the modifiers up
// in reverse order, each with the layout's scan code and right Alt marked extended.
std::string Short(const Keystroke& stroke, FakeLayout& layout) {
  const std::vector<KeyInput>& k = stroke.keys;
  if (stroke.unicode) {
    std::string out;
    for (std::size_t i = 0; i + 1 < k.size(); i += 2) {
      EXPECT_EQ(k[i].vk, 0);
      EXPECT_EQ(k[i].flags, kKeyEventUnicode);
      EXPECT_EQ(k[i + 1].vk, 0);
      EXPECT_EQ(k[i + 1].scan, k[i].scan);
      EXPECT_EQ(k[i + 1].flags, kKeyEventUnicode | kKeyEventKeyUp);
      out += (out.empty() ? "U+" : ",U+") + Hex(k[i].scan, 4);
    }
    EXPECT_EQ(k.size() % 2, 0u);
    return out;
  }
  EXPECT_EQ(k.size() % 2, 0u);
  const std::size_t n = k.size();
  std::string out;
  for (std::size_t i = 0; i < n / 2; ++i) {
    const KeyInput& down = k[i];
    const KeyInput& up = k[n - 1 - i];
    EXPECT_EQ(down.vk, up.vk);
    EXPECT_EQ(down.scan, layout.ScanCode(down.vk)) << Hex(down.vk);
    EXPECT_EQ(up.scan, down.scan);
    const std::uint32_t extended = down.vk == kVkRMenu ? kKeyEventExtendedKey : 0;
    EXPECT_EQ(down.flags, extended);
    EXPECT_EQ(up.flags, kKeyEventKeyUp | extended);
    if (down.vk == kVkLControl) {
      EXPECT_TRUE(i + 1 < n / 2 && k[i + 1].vk == kVkRMenu) << "Ctrl without AltGr's Alt";
      continue;
    }
    out += down.vk == kVkRMenu    ? "AltGr+"
           : down.vk == kVkLShift ? "Shift+"
                                  : Hex(down.vk) + "@" + Hex(down.scan);
  }
  return out;
}

struct PlanCase {
  const char* name;
  FakeLayout (*layout)();
  const char16_t* text;
  bool capsLock;
  std::vector<std::string> strokes;
};

const PlanCase kPlans[] = {
    // US: letters, digits and the punctuation the issue's snippet holds, on Shift where needed.
    {"UsLettersAndDigits", test::UsLayout, u"aZ9", false, {"41@1E", "Shift+5A@2C", "39@0A"}},
    {"UsPunctuation",
     test::UsLayout,
     u"@{}[]\\|~\"'",
     false,
     {"Shift+32@03", "Shift+DB@1A", "Shift+DD@1B", "DB@1A", "DD@1B", "DC@2B", "Shift+DC@2B",
      "Shift+C0@29", "Shift+DE@28", "DE@28"}},
    // What the layout has no key for: an accented letter, a combining mark, a letter of another
    // script, an emoji (its surrogate pair in one keystroke).
    {"UsUnicodeFallback",
     test::UsLayout,
     u"\u00E9e\u0301\u0416\U0001F600",
     false,
     {"U+00E9", "45@12", "U+0301", "U+0416", "U+D83D,U+DE00"}},
    // The line-break token in either case, CR LF, a lone LF and a lone CR: one Enter each; a
    // tab presses Tab; a space its key.
    {"LineBreaksAndTab",
     test::UsLayout,
     u"a{\\n}b{\\N}c\r\nd\ne\rf\tg h",
     false,
     {"41@1E", "0D@1C", "42@30", "0D@1C", "43@2E", "0D@1C", "44@20", "0D@1C", "45@12", "0D@1C",
      "46@21", "09@0F", "47@22", "20@39", "48@23"}},
    // Half a token, and lone surrogates, are characters like any other.
    {"NoTokenNoPair",
     test::UsLayout,
     u"{\\n\xD83D\xDE00\xDE00x\xD83D",
     false,
     {"Shift+DB@1A", "DC@2B", "4E@31", "U+D83D,U+DE00", "U+DE00", "58@2D", "U+D83D"}},
    // German: Y and Z on their German keys (the scan code follows the layout), AltGr for
    // @ { [ ] } \ ~ | and the euro sign, umlauts on their own keys.
    {"GermanKeys",
     test::GermanLayout,
     u"zy@{[]}\\~|\u20AC\u00E4\u00DF",
     false,
     {"5A@15", "59@2C", "AltGr+51@10", "AltGr+37@08", "AltGr+38@09", "AltGr+39@0A", "AltGr+30@0B",
      "AltGr+DB@0C", "AltGr+BB@1B", "AltGr+E2@56", "AltGr+45@12", "DE@28", "DB@0C"}},
    // German dead keys: ^ ` and the acute accent would wait for the next key and merge with it
    // (^ then a is a); they, and the accented letters only dead keys make, go as Unicode.
    {"GermanDeadKeys",
     test::GermanLayout,
     u"^a`\u00B4\u00E9\u00B0",
     false,
     {"U+005E", "41@1E", "U+0060", "U+00B4", "U+00E9", "Shift+DC@29"}},
    // French: A and Q, Z and W on their AZERTY keys, digits on Shift, é on its own key,
    // AltGr characters, ~ behind a dead key.
    {"FrenchKeys",
     test::FrenchLayout,
     u"aqzwm2\u00E9@{~\u00EA",
     false,
     {"41@10", "51@1E", "5A@11", "57@2C", "4D@27", "Shift+32@03", "32@03", "AltGr+30@0B",
      "AltGr+34@05", "U+007E", "U+00EA"}},
    // Polish: AltGr with a letter, with Shift for the capital; ~ is dead there.
    {"PolishKeys",
     test::PolishLayout,
     u"\u0105\u0104\u0142\u017C~",
     false,
     {"AltGr+41@1E", "AltGr+Shift+41@1E", "AltGr+4C@26", "AltGr+5A@2C", "U+007E"}},
    // Caps Lock on: a key it turns round goes with Shift the other way; keys it leaves alone
    // (digits and punctuation on US) keep their Shift.
    {"UsCapsLock", test::UsLayout, u"aB1!", true, {"Shift+41@1E", "42@30", "31@02", "Shift+31@02"}},
    // On French it turns the digit row round too, and on Polish the AltGr letters.
    {"FrenchCapsLock", test::FrenchLayout, u"2\u00E9A", true, {"32@03", "Shift+32@03", "41@10"}},
    {"PolishCapsLock",
     test::PolishLayout,
     u"\u0105\u0104",
     true,
     {"AltGr+Shift+41@1E", "AltGr+41@1E"}},
    {"GermanCapsLockUmlaut",
     test::GermanLayout,
     u"\u00E4\u00C4\u00DF",
     true,
     {"Shift+DE@28", "DE@28", "DB@0C"}},
};

class KeystrokePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(KeystrokePlan, TypesEachCharacterAsTheLayoutDoes) {
  const PlanCase& c = GetParam();
  FakeKeyboardLayouts layouts{{kLayout, u"", c.layout()}};
  FakeLayout& layout = *layouts.Table(kLayout);
  const std::vector<Keystroke> plan = PlanKeystrokes(c.text, layouts, kLayout, c.capsLock);
  std::vector<std::string> strokes;
  for (const Keystroke& k : plan)
    strokes.push_back(Short(k, layout));
  EXPECT_EQ(strokes, c.strokes) << layout.Name();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeystrokePlan, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// The full events of an AltGr+Shift key: left Ctrl and right Alt (extended) as the AltGr key
// sends them, Shift, the key, and all of it released in reverse order.
TEST(KeystrokePlanEvents, ShiftAltGrKeyInFull) {
  FakeKeyboardLayouts layouts{{kLayout, u"Polish", test::PolishLayout()}};
  const std::vector<Keystroke> plan = PlanKeystrokes(u"\u0104", layouts, kLayout, false);
  ASSERT_EQ(plan.size(), 1u);
  const std::vector<KeyInput> expected = {
      {kVkLControl, 0x1D, 0},
      {kVkRMenu, 0x38, kKeyEventExtendedKey},
      {kVkLShift, 0x2A, 0},
      {0x41, 0x1E, 0},
      {0x41, 0x1E, kKeyEventKeyUp},
      {kVkLShift, 0x2A, kKeyEventKeyUp},
      {kVkRMenu, 0x38, kKeyEventKeyUp | kKeyEventExtendedKey},
      {kVkLControl, 0x1D, kKeyEventKeyUp},
  };
  EXPECT_EQ(plan[0].keys, expected);
  EXPECT_FALSE(plan[0].unicode);
}

// A layout that answers Ctrl or Alt alone for a character (VkKeyScanEx does so for control
// characters), or a key that types something else than asked, is not trusted: Unicode.
TEST(KeystrokePlanEvents, KeysThatWouldBeShortcutsOrTypeOtherwiseGoAsUnicode) {
  class Odd : public FakeKeyboardLayouts {
   public:
    std::int16_t KeyForCharacter(KeyboardLayoutId, char16_t c) override {
      switch (c) {
        case u'\x01':
          return 0x0241;  // Ctrl+A
        case u'x':
          return 0x0458;  // Alt+X
        case u'y':
          return 0x0859;  // a Kana shift state
        case u'z':
          return 0x005A;  // Z, which types something else
        default:
          return -1;
      }
    }
    std::uint16_t ScanCode(KeyboardLayoutId, std::uint8_t) override { return 0x10; }
    KeyOutput Output(KeyboardLayoutId, std::uint8_t, std::uint8_t, bool) override {
      return {u'w', false};
    }
  } odd;
  const std::vector<Keystroke> plan = PlanKeystrokes(u"\x01xyz", odd, kLayout, false);
  ASSERT_EQ(plan.size(), 4u);
  for (const Keystroke& k : plan)
    EXPECT_TRUE(k.unicode);
}

// A long text asks the layout once per different character, not once per character.
TEST(KeystrokePlanEvents, EachCharacterLookedUpOnce) {
  FakeKeyboardLayouts layouts{{kLayout, u"US", test::UsLayout()}};
  const std::u16string text(1000, u'a');
  const std::vector<Keystroke> plan = PlanKeystrokes(text + u"bb", layouts, kLayout, false);
  EXPECT_EQ(plan.size(), 1002u);
  EXPECT_EQ(layouts.Table(kLayout)->lookups, 2);
}

}  // namespace
}  // namespace quilvex
