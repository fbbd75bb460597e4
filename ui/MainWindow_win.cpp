// MainWindow: the main window's creation, its messages, and what the settings controller asks of
// the program (questions, languages, hotkeys and their marks, the end of the program).
#include "ui/MainWindow_win.h"

#include <shellapi.h>

#include "base/Error.h"
#include "base/ExternalNames.h"
#include "base/Swallowed.h"
#include "i18n/ConstantNames.h"
#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "ui/About.h"
#include "ui/ControlIds.h"
#include "ui/RowNames.h"
#include "ui/WebAddresses.h"
#include "win32/AutoRunRegistry.h"
#include "win32/Dpi.h"
#include "win32/FileVersion.h"
#include "win32/MessageBox.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

using win32::W;

void OpenWebPage(std::u16string_view address) {
  ::ShellExecuteW(nullptr, nullptr, W(std::u16string(address)), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

MainWindow::MainWindow(const Parts& parts, Events events)
    : fs_(parts.fs),
      lang_(parts.lang),
      store_(parts.store),
      hotKeys_(parts.hotKeys),
      controller_(parts.controller),
      events_(std::move(events)),
      marks_(parts.hotKeys, parts.layouts),
      view_(SettingsView::Events{
          .save = [this] { controller_.Save(); },
          .clear = [this] { controller_.Clear(); },
          .cancelChanges = [this] { controller_.CancelChanges(); },
          .textChanged = [this](
                             int slot,
                             std::u16string text) { controller_.EditText(slot, std::move(text)); },
          .hotKeyChanged = [this](int slot, ShortCut code) { controller_.EditHotKey(slot, code); },
          .methodChosen =
              [this](int method) { controller_.EditMethod(static_cast<InsertionMethod>(method)); },
          .shown =
              [this] {
                marks_.RowsShown();
                ShowMarks();
              },
          .keyboardLayoutsMayHaveChanged =
              [this] {
                if (marks_.FollowKeyboardLayouts(false))
                  ShowMarks();
              },
          .dpiChanged = [this] { tray_.UpdateDpi(); },
      }),
      tray_(TrayController::Events{
          .openSettings = [this] { controller_.OpenSettings(); },
          .switchAutoRun = [this] { controller_.SwitchAutoRun(); },
          .chooseLanguage = [this](std::int32_t lcid) { controller_.ChooseLanguage(lcid); },
          .showAbout = [this] { ShowAbout(); },
          .openWebsite = [] { OpenWebPage(kWebsiteAddress); },
          .openDonatePage = [] { OpenWebPage(kDonateAddress); },
          .exit = [this] { controller_.Exit(); },
      }) {}

MainWindow::~MainWindow() {
  Destroy();
}

void MainWindow::CreateForm() {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  HICON big = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON),
                                              ::GetSystemMetrics(SM_CYICON), LR_SHARED));
  HICON small = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXSMICON),
                                                ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (!RegisterWindowClass(external::kMainWindowClass, CS_DBLCLKS,
                           ::GetSysColorBrush(COLOR_BTNFACE), big, small))
    throw Error(u"Cannot register the window class: " + win32::SystemErrorText(::GetLastError()));
  const SIZE size = SettingsView::InitialSize();
  CreateWindowFor(SettingsView::kExStyle, external::kMainWindowClass,
                  W(std::u16string(BuiltInPropertyText(kPropFormCaption))), SettingsView::kStyle,
                  CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr);
  view_.Attach(Handle());
}

// The tray icon goes with the window.
void MainWindow::Destroy() {
  DestroyNow();
  tray_.Remove();
}

void MainWindow::ListLanguages() {
  tray_.AddLanguages(lang_);
}

void MainWindow::ShowLanguageTexts() {
  tray_.ShowLanguage(lang_.CurrentLanguageId());
  view_.SetRowTexts(Constant(kConstString), Constant(kConstHotkey) + u":");
  view_.Marks().SetTexts({Constant(kConstHotKeyBusy), Constant(kConstHotKeySame),
                          Constant(kConstHotKeyBare), Constant(kConstHotKeyReserved),
                          Constant(kConstHotKeyAltGr)});
}

void MainWindow::ShowWarningBalloon(const std::u16string& title, const std::u16string& text) {
  tray_.ShowWarningBalloon(title, text);
}

void MainWindow::ShowAbout() {
  AboutTexts texts;
  texts.version = win32::GetAppVersion();
  texts.purpose = Constant(kConstAboutPurpose);
  texts.methodHint = Constant(kConstAboutMethodHint);
  texts.setUp = Constant(kConstAboutSetUp);
  texts.settingsFileLabel = Constant(kConstAboutSettingsFile);
  texts.settingsFile = store_.Path();
  texts.slotCount = kSlotCount;
  win32::ShowInformation(AboutText(texts), win32::WindowText(Handle()));
}

void MainWindow::ShowMarks() {
  const HotKeyMarkRows& rows = marks_.Rows();
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const HotKeyMarkRow& row = rows[static_cast<std::size_t>(slot)];
    view_.Marks().Show(slot, row.outcome, row.code, row.taken);
  }
}

// ---------------------------------------------------------------------------------------------
// What the settings controller asks of the program

std::u16string MainWindow::Constant(std::u16string_view name) const {
  return lang_.Constant(name);
}

// The question has no owner window, and the window's caption as its title.
bool MainWindow::Confirm(const std::u16string& question) {
  try {
    return win32::ShowQuestion(question, win32::WindowText(Handle()));
  } catch (...) {
    NoteSwallowed("MainWindow::Confirm");
    return false;
  }
}

void MainWindow::ShowCurrentError() noexcept {
  win32::ShowCurrentException();
}

std::int32_t MainWindow::ShownLanguage() const {
  return lang_.CurrentLanguageId();
}

// The language's texts go to every property (ApplyProperty) when it is another than the one shown.
void MainWindow::ShowLanguage(std::int32_t lcid) {
  const std::int32_t before = lang_.CurrentLanguageId();
  lang_.SetCurrentLanguage(lcid, fs_, *this);
  if (lang_.CurrentLanguageId() != before)
    ShowLanguageTexts();
}

// The rows' marks show what the registration pass found.
void MainWindow::RegisterHotKeys() {
  hotKeys_.RegisterHotKeys(store_.Value());
  marks_.Registered(store_.Value());
  ShowMarks();
}

void MainWindow::UnregisterHotKeys() {
  hotKeys_.UnregisterHotKeys();
}

// The rows' marks show what the current combinations would find now (the settings window is
// open, the hotkeys released).
void MainWindow::CheckHotKeyMarks() {
  if (marks_.Check(store_.Value()))
    ShowMarks();
}

// Only a hotkey that is registered takes its key; one the system refused takes nothing. The
// balloon names the slots as their rows do ("String 3, String 7"), a few of them at most.
void MainWindow::TellBareHotKeys(const std::vector<int>& slots) {
  constexpr size_t kNamedSlots = 5;
  std::vector<int> registered;
  for (const int slot : slots) {
    if (hotKeys_.Outcome(slot).outcome == HotKeyOutcome::kRegistered)
      registered.push_back(slot);
  }
  if (!registered.empty())
    tray_.ShowWarningBalloon(Constant(kConstHotKeyBare),
                             RowCaptionList(Constant(kConstString), registered, kNamedSlots));
}

void MainWindow::BlockSessionEnd(const std::u16string& reason) {
  ::ShutdownBlockReasonCreate(Handle(), W(reason));
}

void MainWindow::UnblockSessionEnd() {
  ::ShutdownBlockReasonDestroy(Handle());
}

bool MainWindow::PressRunning() const {
  return events_.pressRunning();
}

void MainWindow::ApplyAutoRun(bool wish, bool atStart) {
  win32::ApplyAutoRunOnClose(wish, atStart);
}

// The main window has closed: the message loop ends; the window itself (and the tray icon with
// it) is destroyed by the main block after it has given up the single-instance mutex.
void MainWindow::EndMessageLoop() {
  ::ShowWindow(Handle(), SW_HIDE);
  ::PostQuitMessage(0);
}

// The single-instance name, the tray icon, then the process.
void MainWindow::EndProcess() {
  if (releaseInstance_) {
    try {
      releaseInstance_();
    } catch (...) {
      // The process ends all the same; the system frees the name with it.
      NoteSwallowed("the release of the single-instance name at the end of the session");
    }
  }
  tray_.Remove();
  ::ExitProcess(0);
}

// A translatable property's new text, for the part it belongs to.
void MainWindow::ApplyProperty(int id, const std::u16string& text) {
  if (tray_.SetText(id, text) || view_.SetText(id, text))
    return;
  if (id == kPropFormCaption)
    ::SetWindowTextW(Handle(), W(text));
}

// ---------------------------------------------------------------------------------------------
// Messages

bool MainWindow::PreTranslateMessage(MSG& msg) {
  HWND self = Handle();
  if (!self || !::IsWindowVisible(self))
    return false;
  if (msg.hwnd != self && !::IsChild(self, msg.hwnd))
    return false;
  return ::IsDialogMessageW(self, &msg) != FALSE;
}

// The messages by which the user acts through the tray icon, its menu or the settings window, the
// installer's Exit command, and a second start's request to open the settings window.
bool MainWindow::IsUserAction(UINT message) const {
  return message == control_ids::kTrayCallbackMessage || message == WM_COMMAND ||
         message == WM_CLOSE || message == WM_SYSCOMMAND || IsOpenSettingsRequest(message);
}

bool MainWindow::IsOpenSettingsRequest(UINT message) const {
  return openSettingsMessage_ != 0 && message == openSettingsMessage_;
}

// An action in the middle of a press (the press waits for the user's keys, or lets messages
// through between characters) would open the settings window and release the hotkeys, or show the
// menu, while the text goes out: it runs right after the press.
bool MainWindow::WaitsForPress(UINT message, WPARAM wParam, LPARAM lParam) {
  return IsUserAction(message) && events_.waitForPress([this, message, wParam, lParam] {
    win32::Guarded([&] { HandleMessage(message, wParam, lParam); });
  });
}

// The stages: an action of the user that waits for a running press; the tray's messages; the
// settings view's; the window's own.
LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (WaitsForPress(message, wParam, lParam))
    return 0;
  if (tray_.HandleMessage(message, wParam, lParam))
    return 0;
  LRESULT result = 0;
  if (view_.HandleMessage(message, wParam, lParam, &result))
    return result;
  return OwnMessage(message, wParam, lParam);
}

LRESULT MainWindow::OwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsOpenSettingsRequest(message)) {
    controller_.OpenSettings();  // as the tray's Options
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_HOTKEY: {
      // How long the message waited in the queue: the tick count when it was posted against now
      // (both wrap around together).
      const DWORD waited = ::GetTickCount() - static_cast<DWORD>(::GetMessageTime());
      events_.hotKeyPressed(static_cast<std::uint64_t>(wParam), static_cast<std::uint32_t>(waited));
      return 0;
    }
    case WM_CLOSE:
      controller_.CloseSettings();
      return 0;
    case WM_QUERYENDSESSION:
      return controller_.QueryEndSession((lParam & ENDSESSION_CRITICAL) != 0) ? TRUE : FALSE;
    case WM_ENDSESSION:
      controller_.EndSession(wParam != FALSE);
      return 0;
    case WM_SIZE:
      // Minimizing only hides the window: the hotkeys stay released until it is closed.
      if (wParam == SIZE_MINIMIZED)
        view_.Hide();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

// The program lives in the notification area from the start.
void MainWindow::OnCreate() {
  openSettingsMessage_ = ::RegisterWindowMessageW(external::kOpenSettingsMessage);
  tray_.Create(Handle(), win32::SystemDpi(), std::u16string(BuiltInPropertyText(kPropTrayHint)),
               std::u16string(BuiltInPropertyText(kPropBalloonTitle)),
               std::u16string(BuiltInPropertyText(kPropBalloonHint)));
}

}  // namespace quilvex
