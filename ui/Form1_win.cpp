// TForm1: the main window's creation, its messages, and what the settings controller asks of the
// program (questions, views, hotkeys, the end of the program).
#include "ui/Form1_win.h"

#include <shellapi.h>

#include "base/Error.h"
#include "base/ExternalNames.h"
#include "engine/HotKeyPress.h"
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
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

using win32::W;

// The settings file changed on disk: the controller says when to look at it (again).
constexpr UINT_PTR kSettingsReadTimer = 1;
// While the data folder is not there to watch (removed by a cleaner or another copy's
// uninstaller), the watch is tried again this often: it starts when a save or another program
// makes the folder again.
constexpr UINT_PTR kWatchRestartTimer = 2;
constexpr UINT kWatchRestartMs = 1000;

void OpenWebPage(std::u16string_view address) {
  ::ShellExecuteW(nullptr, nullptr, W(std::u16string(address)), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

TForm1::TForm1(const FormParts& parts)
    : fs_(parts.fs),
      lang_(parts.lang),
      store_(parts.store),
      hotKeys_(parts.hotKeys),
      pressRunner_(parts.pressRunner),
      altGr_(parts.layouts),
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

TForm1::~TForm1() {
  pressRunner_.SetNoticeHandler(nullptr);
  // The tray icon goes with the window (the system drops the hotkeys registered on it).
  DestroyNow();
  tray_.Remove();
}

void TForm1::CreateForm() {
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

void TForm1::ShowLanguageTexts() {
  tray_.ShowLanguage(lang_.CurrentLanguageId());
  view_.SetRowTexts(Constant(kConstString), Constant(kConstHotkey) + u":");
  view_.Marks().SetTexts({Constant(kConstHotKeyBusy), Constant(kConstHotKeySame),
                          Constant(kConstHotKeyBare), Constant(kConstHotKeyReserved),
                          Constant(kConstHotKeyAltGr)});
}

void TForm1::WatchSettingsFolder(const std::u16string& folder) {
  settingsFolder_ = folder;
  RestartSettingsWatch();
}

// The folder is back (or was never gone): watched again, and read at once, since what happened to
// the file while nobody watched is not known. While it is missing, the timer tries again.
void TForm1::RestartSettingsWatch() {
  if (settingsFolder_.empty())
    return;
  if (!settingsWatch_.Start(settingsFolder_)) {
    ::SetTimer(Handle(), kWatchRestartTimer, kWatchRestartMs, nullptr);
    return;
  }
  if (::KillTimer(Handle(), kWatchRestartTimer))
    ::SetTimer(Handle(), kSettingsReadTimer, controller_.SettingsFileChanged(), nullptr);
}

void TForm1::ShowAbout() {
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

// ---------------------------------------------------------------------------------------------
// What the settings controller asks of the program

std::u16string TForm1::Constant(std::u16string_view name) const {
  return lang_.Constant(name);
}

// The question has no owner window, and the window's caption as its title.
bool TForm1::Confirm(const std::u16string& question) {
  try {
    return win32::ShowQuestion(question, win32::WindowText(Handle()));
  } catch (...) {
    return false;
  }
}

void TForm1::ShowCurrentError() noexcept {
  win32::ShowCurrentException();
}

std::int32_t TForm1::ShownLanguage() const {
  return lang_.CurrentLanguageId();
}

// The language's texts go to every property (ApplyProperty) when it is another than the one shown.
void TForm1::ShowLanguage(std::int32_t lcid) {
  const std::int32_t before = lang_.CurrentLanguageId();
  lang_.SetCurrentLanguage(lcid, fs_, *this);
  if (lang_.CurrentLanguageId() != before)
    ShowLanguageTexts();
}

void TForm1::ShowValue() {
  view_.ShowValue(store_.Value(), store_.Changed());
}

void TForm1::ShowEditState() {
  view_.ShowEditState(store_.Changed());
}

void TForm1::ShowWindow() {
  view_.Show(store_.Value(), store_.Changed());
  // The user may have added or removed a layout while the window was closed.
  FollowKeyboardLayouts(true);
}

void TForm1::HideWindow() {
  view_.Hide();
}

// The rows' marks show what the registration pass found.
void TForm1::RegisterHotKeys() {
  hotKeys_.RegisterHotKeys(store_.Value());
  for (int i = 1; i <= kSlotCount; ++i)
    view_.Marks().Show(i, hotKeys_.Outcome(i), store_.Value().Slot(i).hotKey,
                       TakenCharacterOf(store_.Value().Slot(i).hotKey));
}

void TForm1::UnregisterHotKeys() {
  hotKeys_.UnregisterHotKeys();
}

// The rows' marks show what the current combinations would find now (the settings window is
// open, the hotkeys released).
void TForm1::CheckHotKeyMarks() {
  if (!view_.ViewsCreated())
    return;
  SlotCodes codes{};
  for (int i = 1; i <= kSlotCount; ++i)
    codes[static_cast<size_t>(i)] = store_.Value().Slot(i).hotKey;
  for (int i = 1; i <= kSlotCount; ++i)
    view_.Marks().Show(i, hotKeys_.CheckHotKey(codes, i), codes[static_cast<size_t>(i)],
                       TakenCharacterOf(codes[static_cast<size_t>(i)]));
}

std::optional<TakenCharacter> TForm1::TakenCharacterOf(ShortCut code) {
  if (!view_.ViewsCreated())
    return std::nullopt;
  return altGr_.Taken(code);
}

void TForm1::FollowKeyboardLayouts(bool always) {
  if (!view_.ViewsCreated())
    return;
  if (!altGr_.ReadLayouts() && !always)
    return;
  HotKeyMarks& marks = view_.Marks();
  for (int i = 1; i <= kSlotCount; ++i)
    marks.Show(i, marks.Outcome(i), marks.Code(i), altGr_.Taken(marks.Code(i)));
}

// Only a hotkey that is registered takes its key; one the system refused takes nothing. The
// balloon names the slots as their rows do ("String 3, String 7"), a few of them at most.
void TForm1::TellBareHotKeys(const std::vector<int>& slots) {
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

void TForm1::BlockSessionEnd(const std::u16string& reason) {
  ::ShutdownBlockReasonCreate(Handle(), W(reason));
}

void TForm1::UnblockSessionEnd() {
  ::ShutdownBlockReasonDestroy(Handle());
}

void TForm1::ShowAutoRun(bool on) {
  tray_.ShowAutoRun(on);
}

bool TForm1::PressRunning() const {
  return pressRunner_.Depth() > 0;
}

void TForm1::ApplyAutoRun(bool wish, bool atStart) {
  win32::ApplyAutoRunOnClose(wish, atStart);
}

// The main window has closed: the message loop ends; the window itself (and the tray icon with
// it) is destroyed by the main block after it has given up the single-instance mutex.
void TForm1::EndMessageLoop() {
  ::ShowWindow(Handle(), SW_HIDE);
  ::PostQuitMessage(0);
}

// The single-instance name, the tray icon, then the process.
void TForm1::EndProcess() {
  if (releaseInstance_) {
    try {
      releaseInstance_();
    } catch (...) {
      // The process ends all the same; the system frees the name with it.
    }
  }
  tray_.Remove();
  ::ExitProcess(0);
}

// ---------------------------------------------------------------------------------------------
// The settings file changed on disk

void TForm1::SettingsFolderChanged() {
  settingsWatch_.Rearm();
  // The folder itself went away: the watch lets go of it at once (a folder still held open cannot
  // be made again under its name) and waits for it to come back.
  if (settingsWatch_.Watching() && !win32::DirectoryExists(settingsFolder_))
    settingsWatch_.Stop();
  if (!settingsWatch_.Watching())
    ::SetTimer(Handle(), kWatchRestartTimer, kWatchRestartMs, nullptr);
  ::SetTimer(Handle(), kSettingsReadTimer, controller_.SettingsFileChanged(), nullptr);
}

void TForm1::TakeSettingsFileChange() {
  ::KillTimer(Handle(), kSettingsReadTimer);
  if (const unsigned next = controller_.LookAtSettingsFile())
    ::SetTimer(Handle(), kSettingsReadTimer, next, nullptr);
}

// A translatable property's new text, for the part it belongs to.
void TForm1::ApplyProperty(int id, const std::u16string& text) {
  if (tray_.SetText(id, text) || view_.SetText(id, text))
    return;
  if (id == kPropFormCaption)
    ::SetWindowTextW(Handle(), W(text));
}

// ---------------------------------------------------------------------------------------------
// Messages

bool TForm1::PreTranslateMessage(MSG& msg) {
  HWND self = Handle();
  if (!self || !::IsWindowVisible(self))
    return false;
  if (msg.hwnd != self && !::IsChild(self, msg.hwnd))
    return false;
  return ::IsDialogMessageW(self, &msg) != FALSE;
}

void TForm1::HotKeyPressed(WPARAM id) {
  // How long the message waited in the queue: the tick count when it was posted against now
  // (both wrap around together).
  const DWORD waited = ::GetTickCount() - static_cast<DWORD>(::GetMessageTime());
  presses_.Press(
      [&] {
        PressHotKey(hotKeys_, pressRunner_, store_.Value(), static_cast<std::uint64_t>(id),
                    static_cast<std::uint32_t>(waited));
      },
      [] { win32::ShowCurrentException(); });
}

namespace {

// The messages by which the user acts through the tray icon, its menu or the settings window
// (also the installer's Exit command): while a press runs, they wait for it.
bool WaitsForPress(UINT message) {
  return message == control_ids::kTrayCallbackMessage || message == WM_COMMAND ||
         message == WM_CLOSE || message == WM_SYSCOMMAND;
}

}  // namespace

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // An action in the middle of a press (the press waits for the user's keys, or lets messages
  // through between characters) would open the settings window and release the hotkeys, or show
  // the menu, while the text goes out: it runs right after the press.
  const bool openSettingsAsked = openSettingsMessage_ != 0 && message == openSettingsMessage_;
  if (presses_.Busy() && (WaitsForPress(message) || openSettingsAsked)) {
    presses_.Act([this, message, wParam, lParam] {
      win32::Guarded([&] { HandleMessage(message, wParam, lParam); });
    });
    return 0;
  }
  if (tray_.HandleMessage(message, wParam, lParam))
    return 0;
  // A layout switched, added or removed (Windows tells the window whose thread switched; one added
  // in the system's settings shows when the user comes back to the window): the marks follow.
  if (message == WM_INPUTLANGCHANGE || message == WM_SETTINGCHANGE ||
      (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE))
    FollowKeyboardLayouts(false);
  LRESULT result = 0;
  if (view_.HandleMessage(message, wParam, lParam, &result)) {
    if (message == WM_DPICHANGED)
      tray_.UpdateDpi();
    return result;
  }
  if (openSettingsAsked) {
    controller_.OpenSettings();  // as the tray's Options
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      openSettingsMessage_ = ::RegisterWindowMessageW(external::kOpenSettingsMessage);
      // The program lives in the notification area from the start.
      tray_.Create(Handle(), win32::SystemDpi(), std::u16string(BuiltInPropertyText(kPropTrayHint)),
                   std::u16string(BuiltInPropertyText(kPropBalloonTitle)),
                   std::u16string(BuiltInPropertyText(kPropBalloonHint)));
      pressRunner_.SetNoticeHandler([this](PressNotice notice) {
        switch (notice) {
          case PressNotice::kProtectedTarget:
            // A press whose text Windows keeps out of the program in front would look dead: the
            // balloon says why, and that the text waits on the clipboard.
            tray_.ShowWarningBalloon(Constant(kConstElevatedTitle), Constant(kConstElevatedText));
            return;
          case PressNotice::kWindowChanged:
            // A press whose window lost the front before the text could go: nothing was typed,
            // and the text waits on the clipboard.
            tray_.ShowWarningBalloon(Constant(kConstWindowChangedTitle),
                                     Constant(kConstWindowChangedText));
            return;
        }
      });
      return 0;
    case WM_HOTKEY:
      HotKeyPressed(wParam);
      return 0;
    case WM_CLOSE:
      controller_.CloseSettings();
      return 0;
    case WM_TIMER:
      if (wParam == kSettingsReadTimer) {
        TakeSettingsFileChange();
        return 0;
      }
      if (wParam == kWatchRestartTimer) {
        RestartSettingsWatch();
        return 0;
      }
      return Default(message, wParam, lParam);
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

}  // namespace quilvex
