// What a Ctrl+Alt hotkey takes from the user's keyboard layouts: the layouts answer as
// ToUnicodeEx does for AltGr (and Shift+AltGr), dead keys and their state included.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KeyboardLayouts.h"
#include "tests/support/FakeKeyboardLayouts.h"

namespace quilvex {
namespace {

using test::FakeKeyboardLayouts;
using test::FakeLayout;
using test::InstalledLayout;

// The expected answers below name these layouts by their display names, such as "Polish
// (Programmers)", so each name set in the support header has to match the text in the cases
// exactly.
const InstalledLayout kUs = test::InstalledUs();
const InstalledLayout kGerman = test::InstalledGerman();
const InstalledLayout kFrench = test::InstalledFrench();
const InstalledLayout kPolish = test::InstalledPolish();
// Norwegian: AltGr types @ £ $ on the digits, and ~ as a dead key on the key right of Å (¨ ^ ~).
const InstalledLayout kNorwegian{
    0x04140414, u"Norwegian",
    FakeLayout("Norwegian",
               {
                   {'2', 0x03, u'2', u'"', u'@'},
                   {'3', 0x04, u'3', u'#', u'\u00A3'},
                   {'4', 0x05, u'4', u'\u00A4', u'$'},
                   {'E', 0x12, u'e', u'E', u'\u20AC', 0, true},
                   {test::kVkOem1, 0x1B, u'\u00A8', u'^', u'~', 0, false, false, 0b0111},
               })
        .WithLetters()};

// The modifier half of a hotkey code. A case ORs the key into it, and kShortCutShift as well where
// Shift+AltGr is meant.
constexpr ShortCut kCtrlAlt = kShortCutCtrl | kShortCutAlt;

// Runs each case against a fresh fake and a fresh check, so neither a waiting dead key nor a
// remembered layout can carry over from one case to the next.
TEST(AltGrCheck, EachLayoutLosesTheCharactersItsAltGrTypesAndNothingElse) {
  // The order of the layouts is part of the input, because the first one that types a character
  // decides the answer. An empty want means that no installed layout loses a character to the
  // hotkey.
  struct Case {
    const char* what;
    std::vector<InstalledLayout> layouts;
    ShortCut code;
    std::optional<TakenCharacter> want;
  };
  // With Polish before German, E gives ę because Polish answers first, while Q gives @ because
  // Polish types nothing there and the search goes on to German.
  const Case cases[] = {
      {"German @", {kGerman}, kCtrlAlt | 'Q', TakenCharacter{u"@", u"German"}},
      {"German €", {kGerman}, kCtrlAlt | 'E', TakenCharacter{u"€", u"German"}},
      {"German {", {kGerman}, kCtrlAlt | '7', TakenCharacter{u"{", u"German"}},
      {"German [", {kGerman}, kCtrlAlt | '8', TakenCharacter{u"[", u"German"}},
      {"German ]", {kGerman}, kCtrlAlt | '9', TakenCharacter{u"]", u"German"}},
      {"German }", {kGerman}, kCtrlAlt | '0', TakenCharacter{u"}", u"German"}},
      {"German, AltGr+1 types nothing", {kGerman}, kCtrlAlt | '1', std::nullopt},
      {"German, Shift+AltGr+Q types nothing",
       {kGerman},
       kCtrlAlt | kShortCutShift | 'Q',
       std::nullopt},
      {"Polish ą", {kPolish}, kCtrlAlt | 'A', TakenCharacter{u"ą", u"Polish (Programmers)"}},
      {"Polish Ą with Shift",
       {kPolish},
       kCtrlAlt | kShortCutShift | 'A',
       TakenCharacter{u"Ą", u"Polish (Programmers)"}},
      {"Polish ę", {kPolish}, kCtrlAlt | 'E', TakenCharacter{u"ę", u"Polish (Programmers)"}},
      {"Polish ó", {kPolish}, kCtrlAlt | 'O', TakenCharacter{u"ó", u"Polish (Programmers)"}},
      {"Polish ś", {kPolish}, kCtrlAlt | 'S', TakenCharacter{u"ś", u"Polish (Programmers)"}},
      {"Polish ł", {kPolish}, kCtrlAlt | 'L', TakenCharacter{u"ł", u"Polish (Programmers)"}},
      {"Polish ż", {kPolish}, kCtrlAlt | 'Z', TakenCharacter{u"ż", u"Polish (Programmers)"}},
      {"Polish, AltGr+1 types nothing", {kPolish}, kCtrlAlt | '1', std::nullopt},
      {"Norwegian @", {kNorwegian}, kCtrlAlt | '2', TakenCharacter{u"@", u"Norwegian"}},
      {"Norwegian £", {kNorwegian}, kCtrlAlt | '3', TakenCharacter{u"£", u"Norwegian"}},
      {"Norwegian $", {kNorwegian}, kCtrlAlt | '4', TakenCharacter{u"$", u"Norwegian"}},
      {"Norwegian, AltGr+1 types nothing", {kNorwegian}, kCtrlAlt | '1', std::nullopt},
      {"Norwegian dead ~",
       {kNorwegian},
       kCtrlAlt | test::kVkOem1,
       TakenCharacter{u"~", u"Norwegian"}},
      {"French @", {kFrench}, kCtrlAlt | '0', TakenCharacter{u"@", u"French"}},
      {"French dead ~", {kFrench}, kCtrlAlt | '2', TakenCharacter{u"~", u"French"}},
      {"French, AltGr+1 types nothing", {kFrench}, kCtrlAlt | '1', std::nullopt},
      {"US has no AltGr", {kUs}, kCtrlAlt | 'Q', std::nullopt},
      {"no layout at all", {}, kCtrlAlt | 'Q', std::nullopt},
      // The first layout in the system's order that types one.
      {"US then German", {kUs, kGerman}, kCtrlAlt | 'Q', TakenCharacter{u"@", u"German"}},
      {"German then Polish", {kGerman, kPolish}, kCtrlAlt | 'E', TakenCharacter{u"€", u"German"}},
      {"Polish then German",
       {kPolish, kGerman},
       kCtrlAlt | 'E',
       TakenCharacter{u"ę", u"Polish (Programmers)"}},
      {"Polish then German, only German's",
       {kPolish, kGerman},
       kCtrlAlt | 'Q',
       TakenCharacter{u"@", u"German"}},
      // Only Ctrl and Alt together are AltGr.
      {"Ctrl alone", {kGerman}, kShortCutCtrl | 'Q', std::nullopt},
      {"Alt alone", {kGerman}, kShortCutAlt | 'Q', std::nullopt},
      {"Ctrl+Shift", {kGerman}, kShortCutCtrl | kShortCutShift | 'Q', std::nullopt},
      {"a plain key", {kGerman}, 'Q', std::nullopt},
      {"no hotkey", {kGerman}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeKeyboardLayouts layouts;
    layouts.installed = c.layouts;
    AltGrCheck check(layouts);
    // Taken judges against the layouts read last, so this call has to come after the fake's list
    // is filled and before the question is asked.
    check.ReadLayouts();
    // The comparison covers the layout's name along with the character, so the right character
    // credited to the wrong layout fails too.
    EXPECT_EQ(check.Taken(c.code), c.want);
    // Checked after every case, though only the dead ~ cases on the Norwegian and French layouts
    // give the fake a dead key to leave behind.
    EXPECT_FALSE(layouts.pendingDead) << "a dead key left waiting for the user's next key";
  }
}

// The odd layout stands first, so a check that accepted its answers would never reach German
// behind it.
TEST(AltGrCheck, ControlCodesAndNothingTypedAreNoCharacter) {
  // A layout that answers Ctrl+Alt+key as Ctrl+key (a control code), or with an empty answer.
  const InstalledLayout odd{0x04090409, u"Odd",
                            FakeLayout("Odd", {{'Q', 0x10, u'q', u'Q', u'\x11'}, {'W', 0x11}})};
  FakeKeyboardLayouts layouts;
  layouts.installed = {odd, kGerman};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  // The odd layout answers Q with U+0011, the control code of Ctrl+Q. That is passed over and
  // German's @ is found instead.
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), (TakenCharacter{u"@", u"German"}));
  // Here the odd layout's answer is empty and German types nothing with AltGr+W either, so the
  // search ends without a character.
  EXPECT_EQ(check.Taken(kCtrlAlt | 'W'), std::nullopt);
}

// The order of the questions matters: the dead key is asked first, and the later answers show
// whether it left any state behind.
TEST(AltGrCheck, ADeadKeyIsClearedSoTheNextAnswerIsOnlyItsOwn) {
  FakeKeyboardLayouts layouts;
  layouts.installed = {kFrench};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  EXPECT_EQ(check.Taken(kCtrlAlt | '2'), (TakenCharacter{u"~", u"French"}));
  EXPECT_FALSE(layouts.pendingDead);
  // Had the ~ stayed waiting, this answer would be "~€".
  EXPECT_EQ(check.Taken(kCtrlAlt | 'E'), (TakenCharacter{u"€", u"French"}));
  // AltGr+1 types nothing on the French layout, so a character here could only be left over from
  // the earlier questions.
  EXPECT_EQ(check.Taken(kCtrlAlt | '1'), std::nullopt);
}

// ReadLayouts returns true when the list differs from the one read before. The steps share one
// check, so each result depends on the reading before it.
TEST(AltGrCheck, FollowsLayoutsAddedAndRemoved) {
  FakeKeyboardLayouts layouts;
  layouts.installed = {kUs};
  AltGrCheck check(layouts);
  EXPECT_TRUE(check.ReadLayouts()) << "the first reading";
  EXPECT_FALSE(check.ReadLayouts()) << "nothing changed";
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), std::nullopt);

  layouts.installed = {kUs, kGerman};
  // Until the layouts are read again, the combination is judged against the ones read before.
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), std::nullopt);
  EXPECT_TRUE(check.ReadLayouts());
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), (TakenCharacter{u"@", u"German"}));
  EXPECT_FALSE(check.ReadLayouts());

  layouts.installed = {kGerman, kUs};  // the same layouts in another order
  // A new order counts as a change because it can change the answer: E is € with German ahead of
  // Polish, but ę the other way round.
  EXPECT_TRUE(check.ReadLayouts());

  layouts.installed = {kUs};
  EXPECT_TRUE(check.ReadLayouts());
  // With German gone its @ has to go as well, so an answer found earlier must not outlive the
  // layout it came from.
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), std::nullopt);

  layouts.installed = {};
  // Removing the last layout is a change like any other, and reading the empty list a second time
  // is not.
  EXPECT_TRUE(check.ReadLayouts());
  EXPECT_FALSE(check.ReadLayouts());
}

TEST(AltGrCheck, ALayoutsNameIsAskedOnceWhileItStaysInstalled) {
  FakeKeyboardLayouts layouts;
  layouts.installed = {kGerman};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  // Q, E and 7 each type a character on the German layout and 1 types none, so three answers carry
  // the name while it is asked for only once. The cast is needed because the OR with a char yields
  // a wider integer.
  for (char key : {'Q', 'E', '7', '1'})
    check.Taken(static_cast<ShortCut>(kCtrlAlt | key));
  EXPECT_EQ(layouts.nameAsks, 1);
  layouts.installed = {kUs, kGerman};
  check.ReadLayouts();
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), (TakenCharacter{u"@", u"German"}));
  // One ask for German at the start and one for the newly added US layout. Asking for German again
  // on the second reading would make it three.
  EXPECT_EQ(layouts.nameAsks, 2);
}

}  // namespace
}  // namespace quilvex
