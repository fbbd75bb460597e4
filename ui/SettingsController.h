#pragma once
// The user's operations on the settings, and the rules that decide whether an edit can be lost:
// Save, Clear, Cancel changes, the close question of the settings window, Exit, the end of the
// Windows session, a language chosen, a change of the settings file on disk. The settings live in
// the SettingsStore. The controller shows them through the views' small interfaces (SettingsScreen,
// TrayScreen), and asks what only the program can answer (questions, languages, hotkeys, the end of
// the process) through SettingsHost, so every rule runs the same against the real window and a
// test's fake.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"
#include "engine/Slots.h"
#include "settings/SettingsStore.h"

namespace quilvex {

// The settings window, as the controller shows it (ui/SettingsView_win.h).
class SettingsScreen {
 public:
  virtual ~SettingsScreen() = default;
  // Shown with `value` and its edit state (its views made the first time), or hidden.
  virtual void Show(const Settings& value, bool changed) = 0;
  virtual void Hide() = 0;
  // The views show the value (method, rows) and its edit state; ShowEditState only the latter.
  virtual void ShowValue(const Settings& value, bool changed) = 0;
  virtual void ShowEditState(bool changed) = 0;
};

// The program's place in the notification area, as the controller shows it
// (ui/TrayController_win.h).
class TrayScreen {
 public:
  virtual ~TrayScreen() = default;
  // The tray menu's check mark for starting with Windows.
  virtual void ShowAutoRun(bool on) = 0;
  // The first start's balloon: the program lives here, a click opens the settings window.
  virtual void ShowFirstStartBalloon() = 0;
};

// What the controller asks of the program around it.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  // The current text of a named language constant (i18n/ConstantNames.h).
  virtual std::u16string Constant(std::u16string_view name) const = 0;
  // Asks a Yes/No question; true only for Yes (a question that cannot be asked counts as No).
  virtual bool Confirm(const std::u16string& question) = 0;
  // Shows the failure in flight; called inside a catch.
  virtual void ShowCurrentError() noexcept = 0;

  // The language whose texts the program shows, and a switch to another; the switch throws when
  // its language file cannot be read or is rejected, and then nothing changes.
  virtual std::int32_t ShownLanguage() const = 0;
  virtual void ShowLanguage(std::int32_t lcid) = 0;

  // The slots' hotkeys: registered from the store's value (and the rows' marks showing what became
  // of them), released, or only checked against each other and the system while released.
  virtual void RegisterHotKeys() = 0;
  virtual void UnregisterHotKeys() = 0;
  virtual void CheckHotKeyMarks() = 0;

  // Tells the user once, with the tray icon's balloon, that the registered hotkeys of these slots
  // (ascending) take their key from every program: they have neither Ctrl nor Alt, and came from
  // the settings file (a hand edit, a synchronisation), where no mark of the window showed them.
  virtual void TellBareHotKeys(const std::vector<int>& slots) = 0;

  // While the question about unsaved edits is open in the system's query of the end of the session,
  // the system is given the reason (its own screen covers the question after a few seconds, and
  // "Shut down anyway" would lose the edits); the reason goes with the answer.
  virtual void BlockSessionEnd(const std::u16string& reason) = 0;
  virtual void UnblockSessionEnd() = 0;

  // Whether a press is delivering its text now (a delivery may let messages through).
  virtual bool PressRunning() const = 0;

  // The end of the program: the autorun wish applied, then the message loop ends (Exit), or the
  // process ends at once (the Windows session ends; this never returns on the real host).
  virtual void ApplyAutoRun(bool wish, bool atStart) = 0;
  virtual void EndMessageLoop() = 0;
  virtual void EndProcess() = 0;
};

class SettingsController {
 public:
  SettingsController(SettingsStore& store, SettingsHost& host, SettingsScreen& window,
                     TrayScreen& tray)
      : store_(store), host_(host), window_(window), tray_(tray) {}
  SettingsController(const SettingsController&) = delete;
  SettingsController& operator=(const SettingsController&) = delete;

  // The settings file's value into the store: the rows are emptied first and stay empty when the
  // file cannot be read; then the file's language is shown. Errors pass on once the views show
  // what the store holds.
  void Load();
  // The hotkeys at start-up: a load that fails still leaves the slots the store knows, and their
  // hotkeys work before the error is shown. Registered hotkeys without Ctrl or Alt are told once.
  void LoadAndRegister();

  // The start of the program, once its window exists. The tray's mark shows whether this copy
  // starts with Windows now (the wish starts from there).
  void ShowAutoRunAtStart(bool atStart);
  // The settings loaded and their hotkeys registered (LoadAndRegister); a first start, without a
  // settings file, is welcomed by the tray's balloon.
  void Start();

  // The settings window opens: the hotkeys are released while it is shown.
  void OpenSettings();
  // The window's close button: the question about unsaved edits, then hidden with the hotkeys
  // registered again. A failed save keeps the window open and passes the error on.
  void CloseSettings();
  // The tray menu's Exit (and the installer's request): the same question, then the program ends.
  // A failed save keeps the program running, and Exit requested: the close button then exits.
  void Exit();

  void Save();
  // Empties every row after a question; the file is not touched.
  void Clear();
  // Back to the saved copy after a question.
  void CancelChanges();

  // The user's edits, straight from the views. A row's text is one line: line breaks in it (CR LF,
  // CR or LF) are taken as the line-break token, and the row then shows the token.
  void EditText(int slot, std::u16string text);
  void EditHotKey(int slot, ShortCut code);
  void EditMethod(InsertionMethod method);

  // A language chosen in the tray menu: shown, and saved on its own.
  void ChooseLanguage(std::int32_t lcid);
  // The tray menu's Start with Windows: the wish flips; the Run value follows when the program
  // ends.
  void SwitchAutoRun();

  // The store took a change of the file on disk: the views, the language and the hotkeys follow.
  // A language whose file cannot be read or is rejected is not shown: the shown one stays (and
  // counts as the user's, as after Load), the views still show the new value and the hotkeys
  // are registered again; then the failure passes on.
  void FollowStoreValue();
  // The same for a change the store took while it held `before`: a hotkey without Ctrl or Alt that
  // the change brought to a slot, and that is registered now, is told once.
  void FollowFileChange(const Settings& before);

  // The settings file changed on disk. Writers touch it more than once (a temporary file, a
  // rename), so it is read once the writer has been quiet for the returned time (ms).
  unsigned SettingsFileChanged();
  // The quiet time is over: another program's change is taken (the fields the user has not
  // edited take it, as Cancel changes would; the edited ones keep the user's version); this
  // program's own writes change nothing. No question, no message: while a press is delivering,
  // or while the file cannot be read (held, cut short in the middle of a write), it is looked at
  // again after the returned time (ms), a few times, and in the end left for the next change.
  // 0: no further look.
  unsigned LookAtSettingsFile();

  // The delays of the settings file's reading (ms), and how often an unreadable file is tried.
  static constexpr unsigned kSettingsQuietMs = 300;
  static constexpr unsigned kSettingsRetryMs = 500;
  static constexpr int kSettingsReadTries = 6;

  // The system asks whether the session may end; the answer for WM_QUERYENDSESSION. At a critical
  // end the system does not wait for an answer: unsaved edits are saved without a question.
  bool QueryEndSession(bool critical = false);
  // The system tells whether the session really ends.
  void EndSession(bool ending);

  bool HotKeysLive() const { return hotKeysLive_; }
  bool Closed() const { return closed_; }

 private:
  // The question about unsaved edits before the window closes or the program exits: Yes saves
  // (a failure passes on, and nothing closes), No drops the edits.
  void AskAboutUnsavedEdits();
  void RegisterHotKeys();
  void UnregisterHotKeys();
  // Tells the live hotkeys without Ctrl or Alt that differ from those of `before`.
  void TellNewBareHotKeys(const Settings& before);
  // The window's views show the store's value and its edit state.
  void ShowValue();

  SettingsStore& store_;
  SettingsHost& host_;
  SettingsScreen& window_;
  TrayScreen& tray_;
  bool hotKeysLive_ = false;
  bool exitRequested_ = false;
  bool closed_ = false;
  int settingsReadTries_ = 0;
};

}  // namespace quilvex
