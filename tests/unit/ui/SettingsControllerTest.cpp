// The rules that decide whether an edit is kept or lost, against a recording host: the close
// question, Exit, Save, Clear, Cancel changes, the end of the Windows session, and the edits the
// views report.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Swallowed.h"
#include "i18n/ConstantNames.h"
#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/SettingsController.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

const std::u16string kPath = u"C:\\data\\quilvex.ini";

// Records what the controller asks of the program and shows in its views, and answers its
// questions as told.
class RecordingHost : public SettingsHost, public SettingsScreen, public TrayScreen {
 public:
  std::u16string Constant(std::u16string_view name) const override { return std::u16string(name); }
  bool Confirm(const std::u16string& question) override {
    questions.push_back(question);
    reasonsWhileAsked.push_back(blockReason.value_or(u"(none)"));
    return answer;
  }
  void ShowCurrentError() noexcept override { ++errorsShown; }
  std::int32_t ShownLanguage() const override { return shownLanguage; }
  void ShowLanguage(std::int32_t lcid) override {
    if (rejectLanguage == lcid)
      throw Error(u"rejected language file");
    shownLanguage = lcid;
  }
  void ShowValue(const Settings&, bool) override { ++valuesShown; }
  void ShowEditState(bool) override { ++editStatesShown; }
  void Show(const Settings&, bool) override { shown = true; }
  void Hide() override { shown = false; }
  void RegisterHotKeys() override {
    registered = true;
    ++registrations;
  }
  void UnregisterHotKeys() override { registered = false; }
  void CheckHotKeyMarks() override { ++marksChecked; }
  void TellBareHotKeys(const std::vector<int>& slots) override { toldBare.push_back(slots); }
  void BlockSessionEnd(const std::u16string& reason) override { blockReason = reason; }
  void UnblockSessionEnd() override { blockReason.reset(); }
  void ShowAutoRun(bool on) override { autoRunShown.push_back(on); }
  void ShowFirstStartBalloon() override {
    ++welcomes;
    registeredAtWelcome = registered;
  }
  bool PressRunning() const override { return pressRunning; }
  void ApplyAutoRun(bool wish, bool atStart) override {
    autoRunApplied = true;
    autoRun = {wish, atStart};
  }
  void EndMessageLoop() override { loopEnded = true; }
  void EndProcess() override { processEnded = true; }

  bool answer = true;
  std::vector<std::u16string> questions;
  int errorsShown = 0;
  std::int32_t shownLanguage = 1033;
  std::int32_t rejectLanguage = 0;
  int valuesShown = 0;
  int editStatesShown = 0;
  bool shown = false;
  bool registered = false;
  int registrations = 0;
  int marksChecked = 0;
  std::vector<bool> autoRunShown;
  int welcomes = 0;
  bool registeredAtWelcome = false;
  bool pressRunning = false;
  bool autoRunApplied = false;
  std::pair<bool, bool> autoRun{};
  bool loopEnded = false;
  bool processEnded = false;
  std::vector<std::vector<int>> toldBare;
  std::optional<std::u16string> blockReason;  // the reason the system has now
  std::vector<std::u16string> reasonsWhileAsked;
};

// A saved file with slot 1 "saved"; the program started, its settings window open.
class SettingsControllerTest : public ::testing::Test {
 protected:
  SettingsControllerTest() {
    store.SetPath(kPath);
    Settings saved;
    saved.Slot(1).text = u"saved";
    saved.Slot(2).hotKey = 0x4031;
    SettingsFile(fs, kPath).Save(saved);
    fileAtStart = fs.files.at(kPath);
    controller.LoadAndRegister();
    controller.OpenSettings();
    host.questions.clear();
  }
  // An edit of slot 1, as the row reports it.
  void EditSlot1() {
    controller.EditText(1, u"edited");
    ASSERT_TRUE(store.Changed());
  }
  std::u16string OnDiskSlot1() { return SettingsFile(fs, kPath).Load(1033).Slot(1).text; }

  MemoryFileSystem fs;
  SettingsStore store{fs};
  RecordingHost host;
  SettingsController controller{store, host, host, host};
  std::string fileAtStart;
};

// The window's close button and the tray menu's Exit ask the same question about unsaved edits;
// what follows differs: the window hides with the hotkeys back, or the program ends.
struct CloseCase {
  const char* name;
  bool edited;
  bool answer;
  bool saveFails;
  bool asked;
  bool closes;              // hidden (close button) / ended (Exit)
  const char16_t* onDisk;   // slot 1 in the file afterwards
  const char16_t* inStore;  // slot 1 in the store afterwards
};

const CloseCase kCloseCases[] = {
    {"no edits: no question", false, true, false, false, true, u"saved", u"saved"},
    {"edits saved on Yes", true, true, false, true, true, u"edited", u"edited"},
    {"edits dropped on No", true, false, false, true, true, u"saved", u"saved"},
    {"a failed save keeps everything open", true, true, true, true, false, u"saved", u"edited"},
};

TEST_F(SettingsControllerTest, TheCloseButtonAsksThenHidesWithTheHotKeysBack) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    controller.OpenSettings();
    if (c.edited)
      EditSlot1();
    host.questions.clear();
    host.answer = c.answer;
    fs.writeFailure = c.saveFails ? u"disk full" : u"";
    if (c.saveFails)
      EXPECT_THROW(controller.CloseSettings(), Error);
    else
      controller.CloseSettings();
    fs.writeFailure.clear();
    const std::vector<std::u16string> asked =
        c.asked ? std::vector<std::u16string>{std::u16string(kConstSaveChanges)}
                : std::vector<std::u16string>{};
    EXPECT_EQ(host.questions, asked);
    EXPECT_EQ(host.shown, !c.closes);
    EXPECT_EQ(host.registered, c.closes);
    EXPECT_EQ(controller.HotKeysLive(), c.closes);
    EXPECT_EQ(store.Changed(), !c.closes);
    EXPECT_EQ(OnDiskSlot1(), c.onDisk);
    EXPECT_EQ(store.Value().Slot(1).text, c.inStore);
    // The window only hides: the program goes on.
    EXPECT_FALSE(controller.Closed());
    EXPECT_FALSE(host.loopEnded);
    EXPECT_FALSE(host.autoRunApplied);
    // Back to the file as it was for the next case.
    fs.files[kPath] = fileAtStart;
    controller.Load();
  }
}

TEST_F(SettingsControllerTest, ExitAsksThenEndsTheProgramWithTheAutoRunWish) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem caseFs;
    caseFs.files[kPath] = fileAtStart;
    SettingsStore caseStore{caseFs};
    caseStore.SetPath(kPath);
    caseStore.SetAutoRunAtStart(false);
    caseStore.SetAutoRunWish(true);
    RecordingHost caseHost;
    SettingsController exiting{caseStore, caseHost, caseHost, caseHost};
    exiting.LoadAndRegister();
    exiting.OpenSettings();
    if (c.edited)
      exiting.EditText(1, u"edited");
    caseHost.answer = c.answer;
    caseFs.writeFailure = c.saveFails ? u"disk full" : u"";
    if (c.saveFails)
      EXPECT_THROW(exiting.Exit(), Error);
    else
      exiting.Exit();
    caseFs.writeFailure.clear();
    EXPECT_EQ(caseHost.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(exiting.Closed(), c.closes);
    EXPECT_EQ(caseHost.loopEnded, c.closes);
    EXPECT_EQ(caseHost.autoRunApplied, c.closes);
    if (c.closes) {
      EXPECT_EQ(caseHost.autoRun, std::make_pair(true, false));
    }
    EXPECT_EQ(SettingsFile(caseFs, kPath).Load(1033).Slot(1).text, c.onDisk);
    EXPECT_EQ(caseStore.Value().Slot(1).text, c.inStore);
    EXPECT_TRUE(caseHost.shown) << "Exit never hides the window by itself";
  }
}

// Exit stays requested after its save failed: the close button then asks again and ends the
// program instead of hiding the window.
TEST_F(SettingsControllerTest, AfterAFailedExitTheCloseButtonExits) {
  EditSlot1();
  fs.writeFailure = u"disk full";
  EXPECT_THROW(controller.Exit(), Error);
  EXPECT_FALSE(controller.Closed());
  fs.writeFailure.clear();
  host.answer = false;
  controller.CloseSettings();
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_TRUE(controller.Closed());
  EXPECT_TRUE(host.loopEnded);
  EXPECT_EQ(OnDiskSlot1(), u"saved");
}

TEST_F(SettingsControllerTest, SaveWritesTheEditsAndAFailureKeepsThemUnsaved) {
  EditSlot1();
  fs.writeFailure = u"disk full";
  EXPECT_THROW(controller.Save(), Error);
  EXPECT_TRUE(store.Changed());
  EXPECT_EQ(OnDiskSlot1(), u"saved");
  fs.writeFailure.clear();
  controller.Save();
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(OnDiskSlot1(), u"edited");
  EXPECT_TRUE(host.questions.empty()) << "Save asks nothing";
}

// While the window is open the hotkeys stay released after a save, and only the marks follow;
// after the window closed (a save from the end of the session) they are registered anew.
TEST_F(SettingsControllerTest, ASaveRegistersTheHotKeysOnlyWhenTheyWereLive) {
  EditSlot1();
  const int registrations = host.registrations;
  const int marks = host.marksChecked;
  controller.Save();
  EXPECT_FALSE(host.registered);
  EXPECT_EQ(host.registrations, registrations);
  EXPECT_GT(host.marksChecked, marks);

  controller.CloseSettings();
  controller.EditText(1, u"again");
  controller.Save();
  EXPECT_TRUE(host.registered);
  EXPECT_EQ(host.registrations, registrations + 2);
}

TEST_F(SettingsControllerTest, ClearEmptiesTheRowsAfterAskingAndNeverTouchesTheFile) {
  host.answer = false;
  controller.Clear();
  EXPECT_EQ(host.questions, std::vector<std::u16string>{std::u16string(kConstConfClear)});
  EXPECT_EQ(store.Value().Slot(1).text, u"saved");

  // Closed meanwhile: the hotkeys of the rows were registered, and go with the rows.
  controller.CloseSettings();
  ASSERT_TRUE(host.registered);
  host.answer = true;
  const int writes = fs.writes;
  controller.Clear();
  EXPECT_EQ(store.Value().Slot(1).text, u"");
  EXPECT_EQ(store.Value().Slot(2).hotKey, 0);
  EXPECT_EQ(fs.writes, writes);
  EXPECT_EQ(fs.files.at(kPath), fileAtStart);
  EXPECT_FALSE(host.registered);
  EXPECT_FALSE(controller.HotKeysLive());
}

TEST_F(SettingsControllerTest, ClearThatFailsSaysSoWithItsOwnPrefix) {
  // A value cannot fail to empty; a view that cannot show it can.
  struct FailingView : RecordingHost {
    void ShowValue(const Settings&, bool) override { throw Error(u"no rows"); }
  } failing;
  SettingsController clearing{store, failing, failing, failing};
  try {
    clearing.Clear();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), std::u16string(kConstErClear) + u":\rno rows");
  }
}

TEST_F(SettingsControllerTest, CancelChangesGoesBackToTheFileOnlyOnYes) {
  EditSlot1();
  host.answer = false;
  controller.CancelChanges();
  EXPECT_EQ(store.Value().Slot(1).text, u"edited");
  EXPECT_TRUE(store.Changed());
  host.answer = true;
  controller.CancelChanges();
  EXPECT_EQ(host.questions, (std::vector<std::u16string>{std::u16string(kConstConfLoad),
                                                         std::u16string(kConstConfLoad)}));
  EXPECT_EQ(store.Value().Slot(1).text, u"saved");
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(fs.files.at(kPath), fileAtStart);
}

// The end of the session: the question about unsaved edits, the answer to the system, and the
// program ending only when the session really ends.
// While the question is open, Windows has the reason "Unsaved snippets" for the end being held
// up; it goes with the answer. A critical end asks nothing: the edits are saved as they are.
struct QueryCase {
  const char* name;
  bool critical;
  bool edited;
  bool answer;
  bool saveFails;
  bool mayEnd;
  bool changedAfter;
  const char16_t* onDisk;
};

const QueryCase kQueryCases[] = {
    {"no edits", false, false, true, false, true, false, u"saved"},
    {"saved on Yes", false, true, true, false, true, false, u"edited"},
    // No keeps the edits in the rows: another program may still cancel the end.
    {"kept unsaved on No", false, true, false, false, true, true, u"saved"},
    {"a failed save holds the session up", false, true, true, true, false, true, u"saved"},
    {"critical: saved without a question", true, true, false, false, true, false, u"edited"},
    {"critical: a failed save shows nothing", true, true, true, true, true, true, u"saved"},
    {"critical without edits", true, false, true, false, true, false, u"saved"},
};

TEST_F(SettingsControllerTest, TheSessionEndsAfterTheQuestionAndOnlyWhenItReallyEnds) {
  for (const QueryCase& c : kQueryCases) {
    SCOPED_TRACE(c.name);
    if (c.edited)
      EditSlot1();
    host.answer = c.answer;
    host.errorsShown = 0;
    host.questions.clear();
    host.reasonsWhileAsked.clear();
    fs.writeFailure = c.saveFails ? u"disk full" : u"";
    EXPECT_EQ(controller.QueryEndSession(c.critical), c.mayEnd);
    fs.writeFailure.clear();
    EXPECT_EQ(host.errorsShown, c.saveFails && !c.critical ? 1 : 0);
    const bool asked = c.edited && !c.critical;
    EXPECT_EQ(host.questions,
              asked ? std::vector<std::u16string>{u"Ssavchan"} : std::vector<std::u16string>{});
    EXPECT_EQ(host.reasonsWhileAsked,
              asked ? std::vector<std::u16string>{u"Sunsaved"} : std::vector<std::u16string>{});
    EXPECT_FALSE(host.blockReason.has_value()) << "the reason outlives the answer";
    EXPECT_EQ(store.Changed(), c.changedAfter);
    EXPECT_EQ(OnDiskSlot1(), c.onDisk);
    EXPECT_TRUE(host.shown) << "the window stays as it was";

    controller.EndSession(false);  // another program cancelled the end
    EXPECT_FALSE(host.loopEnded) << "the program goes on after the query and a cancelled end";
    EXPECT_FALSE(host.processEnded);
    EXPECT_FALSE(host.autoRunApplied);
    EXPECT_FALSE(controller.Closed());
    EXPECT_EQ(store.Changed(), c.changedAfter);

    fs.files[kPath] = fileAtStart;
    controller.Load();
  }
  store.SetAutoRunAtStart(true);
  store.SetAutoRunWish(false);
  controller.EndSession(true);
  EXPECT_TRUE(host.processEnded);
  EXPECT_EQ(host.autoRun, std::make_pair(false, true));
  EXPECT_TRUE(controller.Closed());
}

std::vector<std::u16string>& DroppedNotes() {
  static std::vector<std::u16string> notes;
  return notes;
}

// A save that fails at a critical end is dropped without a word to the user, but not without a
// trace; one that fails at an ordinary end is shown, and so is no dropped failure.
TEST_F(SettingsControllerTest, AFailedSaveAtACriticalEndLeavesANoteOfItsFailure) {
  const SwallowedSink before =
      SetSwallowedSink([](const char16_t* note) noexcept { DroppedNotes().emplace_back(note); });
  for (const bool critical : {true, false}) {
    SCOPED_TRACE(critical ? "critical" : "ordinary");
    DroppedNotes().clear();
    EditSlot1();
    fs.writeFailure = u"disk full";
    controller.QueryEndSession(critical);
    fs.writeFailure.clear();
    if (critical) {
      ASSERT_EQ(DroppedNotes().size(), 1u);
      const std::u16string& note = DroppedNotes()[0];
      EXPECT_NE(note.find(u"QueryEndSession"), std::u16string::npos);
      EXPECT_NE(note.find(u"disk full"), std::u16string::npos);
    } else {
      EXPECT_EQ(host.errorsShown, 1);
      EXPECT_TRUE(DroppedNotes().empty());
    }
    controller.Load();
  }
  SetSwallowedSink(before);
}

// A hotkey without Ctrl or Alt that comes from the file (a hand edit, a synchronisation) takes its
// key from every program: told once when a load registers it, and once when a live reload brings
// it to a slot; never while the hotkeys are released, and not again for a slot that kept it.
TEST(SettingsControllerBareHotKeys, AreToldOnceWhenTheFileBringsThem) {
  constexpr ShortCut kE = 0x45;                         // "e" alone
  constexpr ShortCut kShiftF5 = kShortCutShift | 0x74;  // Shift alone is no guard either
  constexpr ShortCut kCtrlE = kShortCutCtrl | 0x45;     // a real combination
  constexpr ShortCut kAltF = kShortCutAlt | 0x46;
  MemoryFileSystem files;
  const auto write = [&](std::vector<std::pair<int, ShortCut>> codes) {
    Settings value;
    for (const auto& [slot, code] : codes)
      value.Slot(slot).hotKey = code;
    files.files.erase(kPath);
    SettingsFile(files, kPath).Save(value);
  };
  write({{2, kCtrlE}, {3, kE}, {4, kShiftF5}, {5, kAltF}});
  SettingsStore fileStore{files};
  fileStore.SetPath(kPath);
  RecordingHost h;
  SettingsController c{fileStore, h, h, h};
  c.LoadAndRegister();
  ASSERT_TRUE(h.registered);
  EXPECT_EQ(h.toldBare, (std::vector<std::vector<int>>{{3, 4}}));

  struct Reload {
    const char* what;
    std::vector<std::pair<int, ShortCut>> codes;
    bool live;
    std::vector<std::vector<int>> told;
  };
  const Reload reloads[] = {
      {"another slot changes: the kept ones are not told again",
       {{3, kE}, {4, kShiftF5}, {6, kCtrlE}},
       true,
       {}},
      {"a new plain key, and one moved to another slot",
       {{3, kE}, {7, kShiftF5}, {9, 0x46}},
       true,
       {{7, 9}}},
      {"while the window is open", {{3, kE}, {7, kShiftF5}, {9, 0x46}, {10, 0x47}}, false, {}},
  };
  for (const Reload& r : reloads) {
    SCOPED_TRACE(r.what);
    h.toldBare.clear();
    if (!r.live)
      c.OpenSettings();
    write(r.codes);
    const Settings before = fileStore.Value();
    ASSERT_TRUE(fileStore.TakeFileChange(1033));
    c.FollowFileChange(before);
    EXPECT_EQ(h.toldBare, r.told);
  }
}

// A view reports what it shows; an edit is only a field that differs from the store's value.
TEST_F(SettingsControllerTest, OnlyAFieldThatDiffersIsAnEdit) {
  controller.EditText(1, u"saved");
  controller.EditHotKey(2, 0x4031);
  controller.EditMethod(store.Value().method);
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(host.editStatesShown, 0);

  const int marks = host.marksChecked;
  controller.EditHotKey(2, 0x4032);
  EXPECT_TRUE(store.Changed());
  EXPECT_EQ(store.Value().Slot(2).hotKey, 0x4032);
  EXPECT_EQ(host.editStatesShown, 1);
  EXPECT_EQ(host.marksChecked, marks + 1) << "a new combination's mark follows at once";
  controller.EditText(3, u"three");
  EXPECT_EQ(store.Value().Slot(3).text, u"three");
  controller.EditText(kSlotCount + 1, u"no such row");
  EXPECT_EQ(host.editStatesShown, 2);
}

// Another program sets a row's text with line breaks in it. Written raw, they would start a
// "[Params]" section or a "Hotkey" line of their own in the file; taken as the token, the text
// comes back as the token and no other key changes.
TEST_F(SettingsControllerTest, LineBreaksInARowBecomeTheTokenAndChangeNoOtherKey) {
  struct Case {
    const char* name;
    std::u16string row;
    std::u16string taken;
  };
  const Case cases[] = {
      {"CR LF", u"a\r\n[Params]\r\nClipboardHistory=1", u"a{\\n}[Params]{\\n}ClipboardHistory=1"},
      {"CR", u"a\r[String2]\rHotkey=65", u"a{\\n}[String2]{\\n}Hotkey=65"},
      {"LF", u"a\nHotkey=66\n", u"a{\\n}Hotkey=66{\\n}"},
      {"LF CR is two breaks", u"\n\r[Settings]\r\n\r\nMethod=0",
       u"{\\n}{\\n}[Settings]{\\n}{\\n}Method=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files[kPath] = fileAtStart;
    controller.Load();
    Settings expected = store.Value();
    expected.Slot(1).text = c.taken;

    const int shown = host.valuesShown;
    controller.EditText(1, c.row);
    EXPECT_EQ(store.Value().Slot(1).text, c.taken);
    EXPECT_GT(host.valuesShown, shown) << "the row shows the token";
    controller.Save();
    EXPECT_EQ(SettingsFile(fs, kPath).Load(1033), expected);

    // The row reports the text it was given to show: no edit.
    controller.EditText(1, c.taken);
    EXPECT_FALSE(store.Changed());
  }
}

TEST_F(SettingsControllerTest, AFailedLoadAtStartStillRegistersTheHotKeys) {
  MemoryFileSystem heldFs;
  heldFs.files[kPath] = fileAtStart;
  heldFs.readFailure = u"held by another program";
  SettingsStore heldStore{heldFs};
  heldStore.SetPath(kPath);
  RecordingHost heldHost;
  SettingsController starting{heldStore, heldHost, heldHost, heldHost};
  EXPECT_THROW(starting.LoadAndRegister(), Error);
  EXPECT_TRUE(heldHost.registered);
  EXPECT_GT(heldHost.valuesShown, 0) << "the views show the emptied value";
}

// The start: the tray's mark shows whether this copy starts with Windows now, and the wish starts
// from there; only a first start (no settings file yet) is welcomed by the balloon, once the
// hotkeys work. A file that cannot be read is no first start.
TEST(SettingsControllerStart, OnlyAFirstStartIsWelcomedAndTheMarkShowsTheAutoRunAtStart) {
  struct Case {
    const char* what;
    bool fileThere;
    bool readFails;
    bool autoRunAtStart;
    int welcomes;
  };
  const Case cases[] = {
      {"a first start", false, false, true, 1},
      {"the file is there", true, false, false, 0},
      {"the file is there, starting with Windows", true, false, true, 0},
      {"the file cannot be read", true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem caseFs;
    if (c.fileThere) {
      Settings saved;
      saved.Slot(1).text = u"saved";
      SettingsFile(caseFs, kPath).Save(saved);
    }
    if (c.readFails)
      caseFs.readFailure = u"held by another program";
    SettingsStore caseStore{caseFs};
    caseStore.SetPath(kPath);
    RecordingHost caseHost;
    SettingsController starting{caseStore, caseHost, caseHost, caseHost};
    starting.ShowAutoRunAtStart(c.autoRunAtStart);
    EXPECT_EQ(caseStore.AutoRunAtStart(), c.autoRunAtStart);
    EXPECT_EQ(caseStore.AutoRunWish(), c.autoRunAtStart);
    EXPECT_EQ(caseHost.autoRunShown, std::vector<bool>{c.autoRunAtStart});
    if (c.readFails) {
      EXPECT_THROW(starting.Start(), Error);
    } else {
      starting.Start();
    }
    EXPECT_TRUE(caseHost.registered);
    EXPECT_EQ(caseHost.welcomes, c.welcomes);
    if (c.welcomes) {
      EXPECT_TRUE(caseHost.registeredAtWelcome) << "welcomed before the hotkeys work";
    }
  }
}

// The language is the store's: a choice is shown and saved alone; a rejected file changes
// nothing.
TEST_F(SettingsControllerTest, AChosenLanguageIsShownAndSavedWithoutTheOtherEdits) {
  EditSlot1();
  host.rejectLanguage = 1031;
  EXPECT_THROW(controller.ChooseLanguage(1031), Error);
  EXPECT_EQ(store.Value().language, 1033);
  controller.ChooseLanguage(1049);
  EXPECT_EQ(host.shownLanguage, 1049);
  EXPECT_EQ(SettingsFile(fs, kPath).Load(1033).language, 1049);
  EXPECT_EQ(OnDiskSlot1(), u"saved");
  EXPECT_TRUE(store.Changed()) << "the row edit stays unsaved";
}

// The tray menu's Start with Windows flips the wish and its check mark; the registry is left
// alone until the program ends.
TEST_F(SettingsControllerTest, StartWithWindowsFlipsTheWishAndItsCheckMark) {
  store.SetAutoRunAtStart(false);
  controller.SwitchAutoRun();
  EXPECT_TRUE(store.AutoRunWish());
  controller.SwitchAutoRun();
  EXPECT_FALSE(store.AutoRunWish());
  EXPECT_EQ(host.autoRunShown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(host.autoRunApplied);
  EXPECT_FALSE(store.AutoRunAtStart());
}

// Another program writes the settings file: slot 1 and the language as given.
void WriteFromOutside(MemoryFileSystem& fs, const char16_t* slot1, std::int32_t language) {
  Settings outside;
  outside.Slot(1).text = slot1;
  outside.language = language;
  SettingsFile(fs, kPath).Save(outside);
}

// Another program names a language whose file cannot be read: as at start-up, the language
// shown stays, but the new rows are shown and their hotkeys registered, and nothing is said.
TEST_F(SettingsControllerTest, AnOutsideChangeToARejectedLanguageStillTakesTheRows) {
  controller.CloseSettings();
  const int registrations = host.registrations;
  const int valuesShown = host.valuesShown;
  host.rejectLanguage = 1031;
  WriteFromOutside(fs, u"outside", 1031);
  controller.SettingsFileChanged();
  EXPECT_EQ(controller.LookAtSettingsFile(), 0u) << "nothing to try again";
  EXPECT_EQ(store.Value().Slot(1).text, u"outside");
  EXPECT_EQ(host.shownLanguage, 1033);
  EXPECT_EQ(store.Value().language, 1033);
  EXPECT_GT(host.valuesShown, valuesShown);
  EXPECT_EQ(host.registrations, registrations + 1);
  EXPECT_TRUE(controller.HotKeysLive());
  EXPECT_EQ(host.errorsShown, 0);
  EXPECT_TRUE(host.questions.empty());

  // A language that can be shown is taken with the rows.
  WriteFromOutside(fs, u"again", 1049);
  controller.SettingsFileChanged();
  EXPECT_EQ(controller.LookAtSettingsFile(), 0u);
  EXPECT_EQ(store.Value().Slot(1).text, u"again");
  EXPECT_EQ(host.shownLanguage, 1033) << "the shown language counts as the user's, as after Load";
}

// When the settings file is looked at again: a press that is delivering goes first (not counted
// as a try), a file that cannot be read is tried a few times and then left for its next change.
TEST_F(SettingsControllerTest, AnUnreadableSettingsFileIsTriedAFewTimesThenLeft) {
  WriteFromOutside(fs, u"outside", 1033);
  EXPECT_EQ(controller.SettingsFileChanged(), SettingsController::kSettingsQuietMs);
  host.pressRunning = true;
  for (int i = 0; i < SettingsController::kSettingsReadTries + 2; ++i)
    EXPECT_EQ(controller.LookAtSettingsFile(), SettingsController::kSettingsRetryMs);
  host.pressRunning = false;
  fs.readFailure = u"held by another program";
  for (int i = 1; i < SettingsController::kSettingsReadTries; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(controller.LookAtSettingsFile(), SettingsController::kSettingsRetryMs);
  }
  EXPECT_EQ(controller.LookAtSettingsFile(), 0u) << "given up after the last try";
  EXPECT_EQ(store.Value().Slot(1).text, u"saved");

  // The next change starts the count again, and a readable file is taken.
  controller.SettingsFileChanged();
  EXPECT_EQ(controller.LookAtSettingsFile(), SettingsController::kSettingsRetryMs);
  fs.readFailure.clear();
  EXPECT_EQ(controller.LookAtSettingsFile(), 0u);
  EXPECT_EQ(store.Value().Slot(1).text, u"outside");
  EXPECT_EQ(host.errorsShown, 0);
}

}  // namespace
}  // namespace quilvex
