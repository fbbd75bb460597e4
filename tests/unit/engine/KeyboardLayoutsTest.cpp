// What a Ctrl+Alt hotkey takes from the user's keyboard layouts: the layouts answer as
// ToUnicodeEx does for AltGr (and Shift+AltGr), dead keys and their state included.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KeyboardLayouts.h"

namespace quilvex {
namespace {

// What AltGr+key (Shift+AltGr+key) types on a layout.
struct Typed {
  std::u16string text;
  bool dead = false;  // a dead key: waits for the next key
};
struct FakeLayout {
  KeyboardLayoutId id;
  std::u16string name;
  std::map<std::pair<std::uint8_t, bool>, Typed> altGr;  // (key, with Shift)
};

// The system's layouts and its one keyboard state: a dead key answered stays pending until the
// next key, which then types it in front of its own character.
class FakeLayouts final : public IKeyboardLayouts {
 public:
  std::vector<FakeLayout> installed;
  std::optional<char16_t> pendingDead;
  int nameAsks = 0;

  std::vector<KeyboardLayoutId> Installed() override {
    std::vector<KeyboardLayoutId> ids;
    for (const FakeLayout& l : installed)
      ids.push_back(l.id);
    return ids;
  }
  std::u16string Name(KeyboardLayoutId layout) override {
    ++nameAsks;
    for (const FakeLayout& l : installed) {
      if (l.id == layout)
        return l.name;
    }
    return u"?";
  }
  int ToUnicode(KeyboardLayoutId layout, std::uint8_t vk, ShiftState shift,
                std::u16string& typed) override {
    Typed answer;
    const bool altGr = (shift & (kCtrl | kAlt)) == (kCtrl | kAlt);
    for (const FakeLayout& l : installed) {
      if (l.id != layout || !altGr)
        continue;
      const auto it = l.altGr.find({vk, (shift & kShift) != 0});
      if (it != l.altGr.end())
        answer = it->second;
    }
    if (pendingDead) {
      // The waiting dead key is typed, followed by this key's character.
      typed = std::u16string(1, *pendingDead) + answer.text;
      pendingDead.reset();
      return static_cast<int>(typed.size());
    }
    typed = answer.text;
    if (answer.dead) {
      pendingDead = answer.text.at(0);
      return -1;
    }
    return static_cast<int>(typed.size());
  }
};

constexpr std::uint8_t kVkOem1 = 0xBA;  // the Norwegian layout's ¨ key
const FakeLayout kUs{0x04090409, u"US", {}};
const FakeLayout kGerman{0x04070407,
                         u"German",
                         {{{'Q', false}, {u"@"}},
                          {{'E', false}, {u"€"}},
                          {{'7', false}, {u"{"}},
                          {{'8', false}, {u"["}},
                          {{'9', false}, {u"]"}},
                          {{'0', false}, {u"}"}},
                          {{'M', false}, {u"µ"}}}};
const FakeLayout kFrench{0x040C040C,
                         u"French",
                         {{{'0', false}, {u"@"}},
                          {{'2', false}, {u"~", true}},
                          {{'3', false}, {u"#"}},
                          {{'4', false}, {u"{"}},
                          {{'E', false}, {u"€"}}}};
const FakeLayout kPolish{0x04150415,
                         u"Polish (Programmers)",
                         {{{'A', false}, {u"ą"}},
                          {{'A', true}, {u"Ą"}},
                          {{'E', false}, {u"ę"}},
                          {{'O', false}, {u"ó"}},
                          {{'S', false}, {u"ś"}},
                          {{'L', false}, {u"ł"}},
                          {{'Z', false}, {u"ż"}}}};
const FakeLayout kNorwegian{0x04140414,
                            u"Norwegian",
                            {{{'2', false}, {u"@"}},
                             {{'3', false}, {u"£"}},
                             {{'4', false}, {u"$"}},
                             {{'E', false}, {u"€"}},
                             {{kVkOem1, false}, {u"~", true}}}};

constexpr ShortCut kCtrlAlt = kShortCutCtrl | kShortCutAlt;

TEST(AltGrCheck, EachLayoutLosesTheCharactersItsAltGrTypesAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<FakeLayout> layouts;
    ShortCut code;
    std::optional<TakenCharacter> want;
  };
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
      {"Norwegian dead ~", {kNorwegian}, kCtrlAlt | kVkOem1, TakenCharacter{u"~", u"Norwegian"}},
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
    FakeLayouts layouts;
    layouts.installed = c.layouts;
    AltGrCheck check(layouts);
    check.ReadLayouts();
    EXPECT_EQ(check.Taken(c.code), c.want);
    EXPECT_FALSE(layouts.pendingDead) << "a dead key left waiting for the user's next key";
  }
}

TEST(AltGrCheck, ControlCodesAndNothingTypedAreNoCharacter) {
  // A layout that answers Ctrl+Alt+key as Ctrl+key (a control code), or with an empty answer.
  FakeLayout odd{0x04090409, u"Odd", {{{'Q', false}, {u"\x11"}}, {{'W', false}, {u""}}}};
  FakeLayouts layouts;
  layouts.installed = {odd, kGerman};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), (TakenCharacter{u"@", u"German"}));
  EXPECT_EQ(check.Taken(kCtrlAlt | 'W'), std::nullopt);
}

TEST(AltGrCheck, ADeadKeyIsClearedSoTheNextAnswerIsOnlyItsOwn) {
  FakeLayouts layouts;
  layouts.installed = {kFrench};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  EXPECT_EQ(check.Taken(kCtrlAlt | '2'), (TakenCharacter{u"~", u"French"}));
  EXPECT_FALSE(layouts.pendingDead);
  // Had the ~ stayed waiting, this answer would be "~€".
  EXPECT_EQ(check.Taken(kCtrlAlt | 'E'), (TakenCharacter{u"€", u"French"}));
  EXPECT_EQ(check.Taken(kCtrlAlt | '1'), std::nullopt);
}

TEST(AltGrCheck, FollowsLayoutsAddedAndRemoved) {
  FakeLayouts layouts;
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
  EXPECT_TRUE(check.ReadLayouts());

  layouts.installed = {kUs};
  EXPECT_TRUE(check.ReadLayouts());
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), std::nullopt);

  layouts.installed = {};
  EXPECT_TRUE(check.ReadLayouts());
  EXPECT_FALSE(check.ReadLayouts());
}

TEST(AltGrCheck, ALayoutsNameIsAskedOnceWhileItStaysInstalled) {
  FakeLayouts layouts;
  layouts.installed = {kGerman};
  AltGrCheck check(layouts);
  check.ReadLayouts();
  for (char key : {'Q', 'E', '7', '1'})
    check.Taken(static_cast<ShortCut>(kCtrlAlt | key));
  EXPECT_EQ(layouts.nameAsks, 1);
  layouts.installed = {kUs, kGerman};
  check.ReadLayouts();
  EXPECT_EQ(check.Taken(kCtrlAlt | 'Q'), (TakenCharacter{u"@", u"German"}));
  EXPECT_EQ(layouts.nameAsks, 2);
}

}  // namespace
}  // namespace quilvex
