#include "ui/SettingsController.h"

#include <exception>

#include "base/Error.h"
#include "base/Swallowed.h"
#include "base/Unicode.h"
#include "engine/HotKeys.h"
#include "i18n/ConstantNames.h"
#include "settings/SettingsFile.h"

namespace quilvex {

void SettingsController::Load() {
  try {
    store_.Load(host_.ShownLanguage());
    host_.ShowLanguage(store_.Value().language);
  } catch (...) {
    // The file's language could not be shown (or the file not read): the one shown stays.
    store_.SetLanguage(host_.ShownLanguage());
    ShowValue();
    throw;
  }
  ShowValue();
}

void SettingsController::LoadAndRegister() {
  try {
    Load();
  } catch (...) {
    RegisterHotKeys();
    throw;
  }
  RegisterHotKeys();
  TellNewBareHotKeys(Settings{});
}

void SettingsController::ShowAutoRunAtStart(bool atStart) {
  store_.SetAutoRunAtStart(atStart);
  tray_.ShowAutoRun(store_.AutoRunWish());
}

void SettingsController::Start() {
  LoadAndRegister();
  if (!store_.FileExists())
    tray_.ShowFirstStartBalloon();
}

void SettingsController::OpenSettings() {
  UnregisterHotKeys();
  window_.Show(store_.Value(), store_.Changed());
}

void SettingsController::AskAboutUnsavedEdits() {
  if (!store_.Changed())
    return;
  if (host_.Confirm(host_.Constant(kConstSaveChanges)))
    Save();  // a failure passes on: nothing closes
  else
    Load();  // the edits are dropped: the rows show the file again
}

void SettingsController::CloseSettings() {
  if (exitRequested_) {
    Exit();
    return;
  }
  AskAboutUnsavedEdits();
  window_.Hide();
  RegisterHotKeys();
}

// Exit stays requested once asked for: when its save fails, the window stays open with the edits,
// and closing it afterwards ends the program (after the question again).
void SettingsController::Exit() {
  exitRequested_ = true;
  AskAboutUnsavedEdits();
  host_.ApplyAutoRun(store_.AutoRunWish(), store_.AutoRunAtStart());
  closed_ = true;
  host_.EndMessageLoop();
}

// The user's edits merged into the file as it is now; then the window shows what the file holds.
// A failure leaves Save and Cancel changes enabled.
void SettingsController::Save() {
  store_.Save();
  FollowStoreValue();
}

// A failure is raised again as the constant "Serclear", ":", CR and the failure's message.
void SettingsController::Clear() {
  if (!host_.Confirm(host_.Constant(kConstConfClear)))
    return;
  try {
    store_.Clear();
    ShowValue();
  } catch (const Error& e) {
    throw Error(host_.Constant(kConstErClear) + u":\r" + e.Message());
  } catch (const std::exception& e) {
    throw Error(host_.Constant(kConstErClear) + u":\r" + Utf16(e.what()));
  }
  host_.CheckHotKeyMarks();
  // The question has no owner: the window may have been closed while it waited, and closing
  // registered the hotkeys of the rows as they stood then. No row has a hotkey now, so none of
  // those may stay registered (a press would only empty the clipboard). While the window is
  // shown, the hotkeys are released already and this changes nothing.
  UnregisterHotKeys();
}

void SettingsController::CancelChanges() {
  if (!host_.Confirm(host_.Constant(kConstConfLoad)))
    return;
  Load();
  host_.CheckHotKeyMarks();
}

// A view that shows a value reports what it shows; only a field that differs from the store's
// value is the user's edit.
// A text with line breaks is taken with tokens in their place, and the row is shown that text.
void SettingsController::EditText(int slot, std::u16string text) {
  if (!Settings::IsSlot(slot))
    return;
  const bool lineBreaks = text.find_first_of(u"\r\n") != std::u16string::npos;
  if (lineBreaks)
    text = LineBreaksAsTokens(text);
  if (store_.Value().Slot(slot).text != text) {
    store_.EditSlotText(slot, std::move(text));
    window_.ShowEditState(store_.Changed());
  }
  if (lineBreaks)
    ShowValue();
}

void SettingsController::EditHotKey(int slot, ShortCut code) {
  if (!Settings::IsSlot(slot) || store_.Value().Slot(slot).hotKey == code)
    return;
  store_.EditSlotHotKey(slot, code);
  window_.ShowEditState(store_.Changed());
  host_.CheckHotKeyMarks();  // a new combination: its mark follows at once
}

void SettingsController::EditMethod(InsertionMethod method) {
  if (store_.Value().method == method)
    return;
  store_.EditMethod(method);
  window_.ShowEditState(store_.Changed());
}

void SettingsController::ChooseLanguage(std::int32_t lcid) {
  host_.ShowLanguage(lcid);
  store_.SetLanguage(host_.ShownLanguage());
  store_.SaveLanguage();
}

void SettingsController::SwitchAutoRun() {
  store_.SetAutoRunWish(!store_.AutoRunWish());
  tray_.ShowAutoRun(store_.AutoRunWish());
}

void SettingsController::FollowStoreValue() {
  std::exception_ptr failure;
  if (store_.Value().language != host_.ShownLanguage()) {
    try {
      host_.ShowLanguage(store_.Value().language);
    } catch (...) {
      // As in Load: the language shown stays, and the value's other fields are still taken.
      store_.SetLanguage(host_.ShownLanguage());
      failure = std::current_exception();
    }
  }
  ShowValue();
  if (hotKeysLive_)
    RegisterHotKeys();  // registering replaces what was registered
  else
    host_.CheckHotKeyMarks();
  if (failure)
    std::rethrow_exception(failure);
}

unsigned SettingsController::SettingsFileChanged() {
  settingsReadTries_ = 0;
  return kSettingsQuietMs;
}

unsigned SettingsController::LookAtSettingsFile() {
  // A press in progress (method 0 lets messages through between characters) goes first.
  if (host_.PressRunning())
    return kSettingsRetryMs;
  const Settings before = store_.Value();
  bool changed = false;
  try {
    changed = store_.TakeFileChange(host_.ShownLanguage());
  } catch (...) {
    NoteSwallowed("SettingsController::LookAtSettingsFile: reading the changed file");
    return ++settingsReadTries_ < kSettingsReadTries ? kSettingsRetryMs : 0;
  }
  if (changed) {
    try {
      FollowFileChange(before);
    } catch (...) {
      // The new value is shown and its hotkeys registered; a language that cannot be shown is
      // no reason for a message the user did not ask for.
      NoteSwallowed("SettingsController::LookAtSettingsFile: following the changed file");
    }
  }
  return 0;
}

void SettingsController::FollowFileChange(const Settings& before) {
  try {
    FollowStoreValue();
  } catch (...) {
    // The hotkeys are registered all the same.
    TellNewBareHotKeys(before);
    throw;
  }
  TellNewBareHotKeys(before);
}

// A plain key registered from the file makes every press of that key, in every program, paste a
// snippet. A slot whose hotkey stayed as it was has been told already (or was set in the window,
// whose mark says it).
void SettingsController::TellNewBareHotKeys(const Settings& before) {
  if (!hotKeysLive_)
    return;
  std::vector<int> slots;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ShortCut code = store_.Value().Slot(slot).hotKey;
    if (TakesKeyFromEveryProgram(code) && code != before.Slot(slot).hotKey)
      slots.push_back(slot);
  }
  if (!slots.empty())
    host_.TellBareHotKeys(slots);
}

// Only the question about unsaved edits belongs here: another program may still cancel the end,
// and then this one goes on as it was, its window and hotkeys untouched. The session is held up
// only when the user chose to keep the edits and the save failed; the edits then stay in the rows
// with Save enabled.
//
// A critical end (a battery running out, a forced restart) ends the process whatever the answer,
// and a question would only be lost with the edits: they are saved as they stand, and a save that
// fails shows nothing either.
bool SettingsController::QueryEndSession(bool critical) {
  if (!store_.Changed())
    return true;
  if (critical) {
    try {
      Save();
    } catch (...) {
      NoteSwallowed("SettingsController::QueryEndSession: the save at a critical end");
    }
    return true;
  }
  host_.BlockSessionEnd(host_.Constant(kConstUnsavedSnippets));
  const bool save = host_.Confirm(host_.Constant(kConstSaveChanges));
  host_.UnblockSessionEnd();
  if (!save)
    return true;
  try {
    Save();
  } catch (...) {
    host_.ShowCurrentError();
    return false;
  }
  return true;
}

// When the session really ends, the program ends as Exit ends it after the question, within this
// message (the system may end the process once it has been answered). A cancelled end changes
// nothing.
void SettingsController::EndSession(bool ending) {
  if (!ending)
    return;
  try {
    host_.ApplyAutoRun(store_.AutoRunWish(), store_.AutoRunAtStart());
  } catch (...) {
    // The process ends whatever the registry says.
    NoteSwallowed("SettingsController::EndSession: starting with Windows");
  }
  closed_ = true;
  host_.EndProcess();
}

void SettingsController::RegisterHotKeys() {
  hotKeysLive_ = true;
  host_.RegisterHotKeys();
}

void SettingsController::ShowValue() {
  window_.ShowValue(store_.Value(), store_.Changed());
}

void SettingsController::UnregisterHotKeys() {
  hotKeysLive_ = false;
  host_.UnregisterHotKeys();
}

}  // namespace quilvex
