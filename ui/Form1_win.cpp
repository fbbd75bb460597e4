// TForm1: the start-up sequence, the settings window's opening and closing rules, and the
// operations between the settings store and the views.
#include "ui/Form1_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "base/DpiScale.h"
#include "base/Error.h"
#include "base/Unicode.h"

#include "i18n/ConstantNames.h"
#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "settings/SettingsFile.h"
#include "ui/About.h"
#include "ui/AutoRun_win.h"
#include "ui/FormIds.h"
#include "ui/FormLayout.h"
#include "ui/HotKeyMark.h"
#include "ui/MethodItems.h"
#include "ui/TrayIcon_win.h"
#include "ui/TrayMenu_win.h"
#include "ui/Version.h"
#include "ui/Version_win.h"
#include "ui/WebAddresses.h"
#include "ui/WindowFit.h"
#include "win32/CommonControls.h"
#include "win32/Dpi.h"
#include "win32/Win32FileSystem.h"
#include "win32/MessageBox.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

using win32::Guarded;
using win32::W;
namespace ids = form_ids;

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// The window owns its taskbar button (shown only while the window is).
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// Swallows whatever the step raises: the guarded steps of the start-up
// sequence.
template <typename F>
void GuardedSilently(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// The work area of a monitor (the screen less the task bar and the bars docked at its edges).
layout::Rect WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !::GetMonitorInfoW(monitor, &info))
    return {};
  const RECT& w = info.rcWork;
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

// The settings file changed on disk: it is read once the writer has been quiet this long (writers
// touch it more than once: a temporary file, a rename). One that cannot be read then (held, cut
// short in the middle of a write) is tried again after a moment, a few times.
constexpr UINT_PTR kSettingsReadTimer = 1;
constexpr UINT kSettingsQuietMs = 300;
constexpr UINT kSettingsRetryMs = 500;
constexpr int kSettingsReadTries = 6;

std::u16string BuiltInText(int id) {
  const TranslatableProperty* p = FindTranslatableProperty(id);
  return p ? std::u16string(p->builtInText) : std::u16string();
}

}  // namespace

TForm1::TForm1(const FormParts& parts)
    : fs_(parts.fs),
      lang_(parts.lang),
      store_(parts.store),
      hotKeys_(parts.hotKeys),
      insertion_(parts.insertion) {
  for (const auto& p : kTranslatableProperties)
    texts_[p.id] = std::u16string(p.builtInText);
}

TForm1::~TForm1() {
  insertion_.SetProtectedTargetHandler(nullptr);
  // The tray icon goes with the window (the system drops the hotkeys registered
  // on it).
  DestroyNow();
  trayIcon_.reset();
}

// ---------------------------------------------------------------------------------------------
// Creation

void TForm1::CreateForm() {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  HICON big = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON),
                                              ::GetSystemMetrics(SM_CYICON), LR_SHARED));
  HICON small = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXSMICON),
                                                ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (!RegisterWindowClass(kClassName, CS_DBLCLKS, ::GetSysColorBrush(COLOR_BTNFACE), big, small))
    throw Error(u"Cannot register the window class: " + win32::SystemErrorText(::GetLastError()));

  // The window starts on the primary monitor; its size follows that monitor's
  // density.
  dpi_ = static_cast<int>(win32::SystemDpi());
  const layout::Rect client = layout::Client(dpi_);
  RECT rc{0, 0, client.width, client.height};
  win32::AdjustWindowRectForDpi(rc, kStyle, kExStyle, static_cast<UINT>(dpi_));
  CreateWindowFor(kExStyle, kClassName, W(BuiltInText(kPropFormCaption)), kStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr);
  dpi_ = static_cast<int>(win32::WindowDpi(Handle()));
  FitToWorkArea(layout::Placement::kCentre);
}

void TForm1::Start() {
  Guarded([this] { FormCreate(); });
}

// Gives the window its design client size at the current density, as far as the work area of its
// monitor allows, and places it inside that work area (see layout::FitToWorkArea); the scroll box
// takes what the client area has less than the design. The frame is computed for the density
// first, then corrected by what the system really gives it. The first opening is on the primary
// monitor. Returns whether the client size changed (the controls are then to be laid out anew).
// A minimized window is left alone: its place is the restored one, applied when it is restored.
bool TForm1::FitToWorkArea(layout::Placement placement) {
  HWND self = Handle();
  if (::IsIconic(self))
    return false;
  RECT before{};
  ::GetClientRect(self, &before);
  const layout::Rect client = layout::Client(dpi_);
  RECT rc{0, 0, client.width, client.height};
  win32::AdjustWindowRectForDpi(rc, kStyle, kExStyle, static_cast<UINT>(dpi_));
  layout::Frame frame{-rc.left, -rc.top, rc.right - client.width, rc.bottom - client.height};
  HMONITOR monitor = placement == layout::Placement::kCentre
                         ? ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                         : ::MonitorFromWindow(self, MONITOR_DEFAULTTONEAREST);
  const layout::Rect work = WorkAreaOf(monitor);
  for (int pass = 0; pass < 2; ++pass) {
    RECT wr{};
    ::GetWindowRect(self, &wr);
    const layout::FittedWindow fit = layout::FitToWorkArea(
        client.width, client.height, frame,
        {wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top}, work, placement);
    ::SetWindowPos(self, nullptr, fit.window.left, fit.window.top, fit.window.width,
                   fit.window.height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now{}, outer{};
    ::GetClientRect(self, &now);
    ::GetWindowRect(self, &outer);
    if (now.right == fit.clientWidth && now.bottom == fit.clientHeight)
      break;
    // The frame the system really draws.
    frame = {frame.left, frame.top, (outer.right - outer.left) - now.right - frame.left,
             (outer.bottom - outer.top) - now.bottom - frame.top};
  }
  RECT after{};
  ::GetClientRect(self, &after);
  return after.right != before.right || after.bottom != before.bottom;
}

// The tray icon and its menu, made while the window is created: the program lives in the
// notification area from the start.
void TForm1::CreateTray() {
  trayMenu_ = std::make_unique<TrayMenu>(static_cast<UINT>(dpi_));
  trayIcon_ =
      std::make_unique<TrayIcon>(Handle(), ids::kTrayCallbackMessage, IDI_APP, Text(kPropTrayHint));
  trayIcon_->SetBalloon(Text(kPropBalloonTitle), Text(kPropBalloonHint));
  taskbarCreated_ = TrayIcon::TaskbarCreatedMessage();
  trayIcon_->Add();
  // A press whose text Windows keeps out of the program in front would look dead: the balloon
  // says why, and that the text waits on the clipboard.
  insertion_.SetProtectedTargetHandler([this] {
    if (trayIcon_)
      trayIcon_->ShowBalloon(Constant(kConstElevatedTitle), Constant(kConstElevatedText),
                             TrayIcon::BalloonIcon::kWarning);
  });
}

// The settings window's controls, made the first time it opens: the tool bar, ScrollBox1 with
// GroupBox1 and Method, and the rows, showing the settings as they are now.
void TForm1::CreateViews() {
  win32::LoadCommonControls(ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS);
  ApplyFont();
  HWND self = Handle();
  toolBar_.Create(self, dpi_, font_.Get(), [this](int property) { return Text(property); });
  rows_.CreateBox(self, ids::kScrollBox1);
  method_.Create(rows_.Box(), self, Text(kPropGroupBox1Caption), Text(kPropMethodItems));
  method_.SetFont(font_.Get());
  Layout();
  rows_.CreateRows(dpi_, font_.Get(), RowStringText(), RowHotkeyText(), store_.Value());
  // Each row's mark, showing what it was last told (the last registration pass).
  for (int i = 1; i <= kSlotCount; ++i)
    hotKeyMarks_.Create(i, rows_.Frame(i), HotKeyMarkRect(dpi_), dpi_);
  // The rows were made showing the value; the method and the edit state.
  method_.Select(static_cast<int>(store_.Value().method));
  toolBar_.ShowEditState(store_.Changed());
}

// What the views show of the settings: the method, every row, the edit state.
void TForm1::ShowValue() {
  const Settings& value = store_.Value();
  method_.Select(static_cast<int>(value.method));
  rows_.Show(value);
  toolBar_.ShowEditState(store_.Changed());
}

const std::u16string& TForm1::Text(int property) const {
  static const std::u16string kNone;
  const auto it = texts_.find(property);
  return it == texts_.end() ? kNone : it->second;
}

std::u16string TForm1::RowStringText() const {
  return Constant(kConstString);
}

std::u16string TForm1::RowHotkeyText() const {
  return Constant(kConstHotkey) + u":";
}

void TForm1::ApplyFont() {
  LOGFONTW lf{};
  lf.lfHeight = FontHeightForDpi(layout::kFontHeight, dpi_);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  ::lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  win32::UniqueFont font(::CreateFontIndirectW(&lf));
  if (!font)
    return;
  toolBar_.SetFont(font.Get(), dpi_);
  method_.SetFont(font.Get());
  rows_.SetFont(font.Get());
  font_ = std::move(font);  // the old font is deleted once no control uses it
}

// Places every control for the current density; the rows keep their place in
// the content.
void TForm1::Layout() {
  if (!toolBar_.Created())
    return;
  toolBar_.Layout(dpi_);
  RECT client{};
  ::GetClientRect(Handle(), &client);
  rows_.Layout(dpi_, layout::ScrollBoxInClient(dpi_, client.right, client.bottom));
  method_.Layout(dpi_, rows_.Position());
  hotKeyMarks_.Relayout(dpi_, HotKeyMarkRect(dpi_));
  ::RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// ---------------------------------------------------------------------------------------------
// The start-up sequence

void TForm1::FormCreate() {
  HideToTray();
  GuardedSilently([&] { exePath_ = win32::ExeFolder(); });
  GuardedSilently([&] {
    dataPath_ = win32::SettleDataPath(win32::GetSpecialFolder(Handle(), CSIDL_APPDATA),
                                      kDataFolderName, exePath_);
  });
  GuardedSilently([&] {
    lang_.RegisterLanguageFiles(fs_, exePath_, u"*.lng");
    BuildLanguageMenu();
    UpdateLanguageTexts();
  });
  GuardedSilently([&] {
    store_.SetAutoRunAtStart(false);
    trayMenu_->SetAutoRunChecked(false);
    store_.SetAutoRunAtStart(ReadAutoRun(RunningExePath()));
    trayMenu_->SetAutoRunChecked(store_.AutoRunWish());
  });
  store_.SetPath(dataPath_ + std::u16string(kSettingsFileName));
  GuardedSilently([&] {
    store_.RemoveWriteLeftovers();
    settingsWatch_.Start(dataPath_);
  });
  ::SetWindowTextW(Handle(), W(u"TQ Quilvex " + GetAppVersion()));
  UnregisterHotKeys();
  // A load that fails (the file held or unreadable, its language file rejected) still leaves
  // the slots the store knows: their hotkeys work before the error is shown.
  try {
    LoadSettings();
  } catch (...) {
    RegisterHotKeys();
    throw;
  }
  RegisterHotKeys();
  if (!store_.FileExists())
    trayIcon_->ShowBalloonHint();
}

void TForm1::BuildLanguageMenu() {
  HMENU menu = trayMenu_->LanguageMenu();
  for (int i = 0; i < lang_.LanguageCount(); ++i) {
    const std::u16string name = lang_.LanguageName(i);
    const UINT cmd = ids::kFirstLanguageCommand + static_cast<UINT>(languageItems_.size());
    if (!::AppendMenuW(menu, MF_STRING, cmd, W(name)))
      throw Error(win32::SystemErrorText(::GetLastError()));
    languageItems_.push_back(lang_.LanguageId(i));
  }
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void TForm1::HideToTray() {
  ::ShowWindow(Handle(), SW_HIDE);
}

void TForm1::ShowSettings() {
  HWND self = Handle();
  if (!toolBar_.Created())
    CreateViews();
  // The first time centred in the work area of the primary display, afterwards where it was; in
  // both cases inside the work area (the screen or the task bar may have changed meanwhile).
  const layout::Placement placement =
      shownOnce_ ? layout::Placement::kKeep : layout::Placement::kCentre;
  shownOnce_ = true;
  if (FitToWorkArea(placement))
    Layout();
  // Shown, restored from the recorded minimized state at once, brought to the
  // front. A minimized window is fitted once restored, before it paints its inside.
  const bool wasMinimized = ::IsIconic(self) != FALSE;
  ::ShowWindow(self, wasMinimized ? SW_RESTORE : SW_SHOW);
  if (wasMinimized && FitToWorkArea(placement))
    Layout();
  ::SetForegroundWindow(self);
  ::BringWindowToTop(self);
  // Already active while hidden (the tray menu's owner), or activated while still minimized: the
  // focus has not been given back yet.
  HWND focus = ::GetFocus();
  if (::GetActiveWindow() == self && (!focus || !::IsChild(self, focus)))
    RestoreFocus();
}

void TForm1::ApplicationEvents1Minimize() {
  HideToTray();
}

void TForm1::RestoreFocus() {
  HWND self = Handle();
  HWND target = lastFocus_ && ::IsChild(self, lastFocus_) ? lastFocus_ : nullptr;
  if (!target)
    target = ::GetNextDlgTabItem(self, nullptr, FALSE);
  ::SetFocus(target ? target : self);
}

void TForm1::ControlFocused(HWND control) {
  rows_.ShowControl(control);
}

// ---------------------------------------------------------------------------------------------
// Editing state and closing

// The user changed a row: the field changed (its text or its hotkey) goes into the settings.
void TForm1::RowEdited(int slot, bool hotKey) {
  if (hotKey)
    store_.EditSlotHotKey(slot, rows_.HotKey(slot));
  else
    store_.EditSlotText(slot, rows_.Text(slot));
  Edit1Change();
  // A new combination: its mark follows at once.
  if (hotKey)
    CheckHotKeyMarks();
}

// The user chose a method.
void TForm1::MethodChange() {
  store_.EditMethod(static_cast<InsertionMethod>(method_.Selected()));
  Edit1Change();
}

// An edit was made: Save and Cancel changes follow the edit state.
void TForm1::Edit1Change() {
  toolBar_.ShowEditState(store_.Changed());
}

void TForm1::ToolButton2Click() {
  SaveSettings();
}

void TForm1::ToolButton1Click() {
  if (!ShowConfirm(Constant(kConstConfClear)))
    return;
  ClearSettings();
  CheckHotKeyMarks();
  // The question has no owner: the window may have been closed while it waited, and closing
  // registered the hotkeys of the rows as they stood then. No row has a hotkey now, so none of
  // those may stay registered (a press would only empty the clipboard). While the window is
  // shown, the hotkeys are released already and this changes nothing.
  UnregisterHotKeys();
}

void TForm1::ToolButton3Click() {
  if (ShowConfirm(Constant(kConstConfLoad))) {
    LoadSettings();
    CheckHotKeyMarks();
  }
}

void TForm1::FormCloseQuery(bool& canClose) {
  if (store_.Changed()) {
    if (ShowConfirm(Constant(kConstSaveChanges))) {
      try {
        SaveSettings();
      } catch (const Error& e) {
        canClose = false;
        throw Error(e.Message());
      }
    } else {
      LoadSettings();
    }
  }
  if (exitRequested_) {
    canClose = true;
    return;
  }
  canClose = false;
  HideToTray();
  RegisterHotKeys();
}

void TForm1::FormClose() {
  ApplyAutoRunOnClose(store_.AutoRunWish(), store_.AutoRunAtStart());
}

void TForm1::Close() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose)
    return;
  FormClose();
  // The main window has closed: the message loop ends; the window itself (and
  // the tray icon with it) is destroyed by the main block after it has given up
  // the single-instance mutex.
  ::ShowWindow(Handle(), SW_HIDE);
  closed_ = true;
  ::PostQuitMessage(0);
}

// ---------------------------------------------------------------------------------------------
// Tray menu

void TForm1::mSettingsClick() {
  UnregisterHotKeys();
  ShowSettings();
}

void TForm1::mExitClick() {
  exitRequested_ = true;
  Close();
}

void TForm1::N3Click() {
  AboutTexts texts;
  texts.version = GetAppVersion();
  texts.spinfo1 = Constant(kConstInfo1);
  texts.spinfo2 = Constant(kConstInfo2);
  texts.spinfo3 = Constant(kConstInfo3);
  texts.spinfo4 = Constant(kConstInfo4);
  texts.settingsFile = store_.Path();
  texts.slotCount = kSlotCount;
  ShowMessage(AboutText(texts));
}

void TForm1::N4Click() {
  GuardedSilently([] {
    const std::u16string address(kWebsiteAddress);
    ::ShellExecuteW(nullptr, nullptr, W(address), nullptr, nullptr, SW_SHOWNORMAL);
  });
}

void TForm1::Donate1Click() {
  const std::u16string address(kDonateAddress);
  ::ShellExecuteW(nullptr, nullptr, W(address), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::LanguageItemClick(std::int32_t lcid) {
  SetCurrentLanguage(lcid);
  UpdateLanguageTexts();
  SaveLanguageID();
}

// The system asks whether the Windows session may end. Only the question about unsaved edits
// belongs here: another program may still cancel the end, and then this one goes on as it was,
// its window and hotkeys untouched. The session is held up (answer 0) only when the user chose
// to keep the edits and the save failed; the edits then stay in the rows with Save enabled.
void TForm1::WMQueryEndSession(LRESULT& result) {
  result = 1;
  if (!store_.Changed() || !ShowConfirm(Constant(kConstSaveChanges)))
    return;
  try {
    SaveSettings();
  } catch (...) {
    result = 0;
    win32::ShowCurrentException();
  }
}

// The system tells whether the session really ends. When it does, the program ends as Exit ends
// it after the question: the Run value, the single-instance name, the tray icon, then the
// process, within this message (the system may end the process once it has been answered).
void TForm1::WMEndSession(bool ending) {
  if (!ending)
    return;  // the end was cancelled: the program goes on as before
  exitRequested_ = true;
  GuardedSilently([this] { FormClose(); });
  closed_ = true;
  if (releaseInstance_)
    GuardedSilently(releaseInstance_);
  trayIcon_.reset();
  ::ExitProcess(0);
}

// ---------------------------------------------------------------------------------------------
// Operations of the other subsystems

// The settings file's value into the store and the views: the rows are emptied first, and stay
// empty when the file cannot be read; then the file's language becomes the current one. Errors
// pass on once the views show what the store holds.
void TForm1::LoadSettings() {
  try {
    store_.Load(lang_.CurrentLanguageId());
    SetCurrentLanguage(store_.Value().language);
    UpdateLanguageTexts();
  } catch (...) {
    store_.SetLanguage(lang_.CurrentLanguageId());
    ShowValue();
    throw;
  }
  ShowValue();
}

// The user's edits merged into the file as it is now; then the window shows what the file holds.
void TForm1::SaveSettings() {
  store_.SetLanguage(lang_.CurrentLanguageId());
  store_.Save();  // a failure leaves Save and Cancel changes enabled
  FollowStoreValue();
}

// Empties every row's text and hotkey; the file is not touched. A failure is raised again as
// the constant "Serclear", ":", CR and the failure's message.
void TForm1::ClearSettings() {
  try {
    store_.Clear();
    ShowValue();
  } catch (const Error& e) {
    throw Error(Constant(kConstErClear) + u":\r" + e.Message());
  } catch (const std::exception& e) {
    throw Error(Constant(kConstErClear) + u":\r" + Utf16(e.what()));
  }
}

void TForm1::SaveLanguageID() {
  store_.SetLanguage(lang_.CurrentLanguageId());
  store_.SaveLanguage();
}

void TForm1::RegisterHotKeys() {
  hotKeysLive_ = true;
  hotKeys_.RegisterHotKeys(store_.Value());
  ShowHotKeyOutcomes();
}

void TForm1::ShowHotKeyOutcomes() {
  for (int i = 1; i <= kSlotCount; ++i)
    hotKeyMarks_.Show(i, hotKeys_.Outcome(i), store_.Value().Slot(i).hotKey);
}

void TForm1::CheckHotKeyMarks() {
  SlotCodes codes{};
  for (int i = 1; i <= kSlotCount; ++i)
    codes[static_cast<size_t>(i)] = store_.Value().Slot(i).hotKey;
  for (int i = 1; i <= kSlotCount; ++i)
    hotKeyMarks_.Show(i, hotKeys_.CheckHotKey(codes, i), codes[static_cast<size_t>(i)]);
}

void TForm1::UnregisterHotKeys() {
  hotKeysLive_ = false;
  hotKeys_.UnregisterHotKeys();
}

void TForm1::FollowStoreValue() {
  if (store_.Value().language != lang_.CurrentLanguageId()) {
    SetCurrentLanguage(store_.Value().language);
    UpdateLanguageTexts();
  }
  ShowValue();
  if (hotKeysLive_) {
    UnregisterHotKeys();
    RegisterHotKeys();
  } else if (ViewsCreated()) {
    CheckHotKeyMarks();
  }
}

// ---------------------------------------------------------------------------------------------
// The settings file changed on disk

void TForm1::SettingsFolderChanged() {
  settingsWatch_.Rearm();
  settingsReadTries_ = 0;
  ::SetTimer(Handle(), kSettingsReadTimer, kSettingsQuietMs, nullptr);
}

// Another program (an editor, a synchronisation client) changed the file: the fields the user has
// not edited take it, as Cancel changes would; the ones with unsaved edits keep the user's
// version. This program's own writes change nothing here. No question, no message: a file that
// cannot be read yet is tried again, and in the end left for the next change.
void TForm1::TakeSettingsFileChange() {
  ::KillTimer(Handle(), kSettingsReadTimer);
  // An insertion in progress (method 0 lets messages through between characters) goes first.
  if (insertion_.Depth() > 0) {
    ::SetTimer(Handle(), kSettingsReadTimer, kSettingsRetryMs, nullptr);
    return;
  }
  bool changed = false;
  try {
    changed = store_.TakeFileChange(lang_.CurrentLanguageId());
  } catch (...) {
    if (++settingsReadTries_ < kSettingsReadTries)
      ::SetTimer(Handle(), kSettingsReadTimer, kSettingsRetryMs, nullptr);
    return;
  }
  if (changed)
    FollowStoreValue();
}

void TForm1::UpdateLanguageTexts() {
  const std::int32_t current = lang_.CurrentLanguageId();
  HMENU menu = trayMenu_->LanguageMenu();
  for (size_t i = 0; i < languageItems_.size(); ++i)
    ::CheckMenuItem(menu, ids::kFirstLanguageCommand + static_cast<UINT>(i),
                    MF_BYCOMMAND | (languageItems_[i] == current ? MF_CHECKED : MF_UNCHECKED));
  // The rows' texts: relabelled when the constants give other texts than the rows show.
  rows_.Relabel(RowStringText(), RowHotkeyText());
  // A new method list has no item selected.
  method_.Select(static_cast<int>(store_.Value().method));
  hotKeyMarks_.SetTexts(
      {Constant(kConstHotKeyBusy), Constant(kConstHotKeySame), Constant(kConstHotKeyBare)});
}

void TForm1::ShowMessage(const std::u16string& text) {
  win32::ShowInformation(text, win32::WindowText(Handle()));
}

bool TForm1::ShowConfirm(const std::u16string& text) {
  try {
    return win32::ShowQuestion(text, win32::WindowText(Handle()));
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The language's texts

void TForm1::SetCurrentLanguage(std::int32_t lcid) {
  lang_.SetCurrentLanguage(lcid, fs_, *this);
}

std::u16string TForm1::Constant(std::u16string_view name) const {
  return lang_.Constant(name);
}

// A translatable property's new text: kept for the views made later, and shown by the view it
// belongs to.
void TForm1::ApplyProperty(int id, const std::u16string& text) {
  texts_[id] = text;
  if (trayMenu_ && trayMenu_->SetCaptionOf(id, text))
    return;
  if (toolBar_.SetCaption(id, text)) {
    toolBar_.Layout(dpi_);
    return;
  }
  switch (id) {
    case kPropFormCaption:
      ::SetWindowTextW(Handle(), W(text));
      break;
    case kPropGroupBox1Caption:
      method_.SetCaption(text);
      break;
    case kPropToolBar1Caption:
      if (toolBar_.Created())
        ::SetWindowTextW(toolBar_.Handle(), W(text));
      break;
    case kPropMethodItems:
      method_.SetItems(text);
      break;
    case kPropTrayHint:
      trayIcon_->SetTip(text);
      break;
    case kPropBalloonHint:
    case kPropBalloonTitle:
      // The balloon's title and text are set together; the other keeps its text.
      trayIcon_->SetBalloon(Text(kPropBalloonTitle), Text(kPropBalloonHint));
      break;
    default:
      break;
  }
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

void TForm1::OnCommand(WORD id, WORD code, HWND control) {
  if (control && control == toolBar_.Handle()) {
    switch (id) {
      case ids::kCmdSave:
        ToolButton2Click();
        return;
      case ids::kCmdClear:
        ToolButton1Click();
        return;
      case ids::kCmdCancel:
        ToolButton3Click();
        return;
      default:
        return;
    }
  }
  if (control) {
    if (id == ids::kMethod) {
      if (code == CBN_SELCHANGE)
        MethodChange();
      else if (code == CBN_SETFOCUS)
        ControlFocused(control);
      return;
    }
    rows_.OnCommand(id, code, control);
    return;
  }
  // Menu commands (the tray menu, and its language items).
  if (id >= ids::kFirstLanguageCommand && id < ids::kFirstLanguageCommand + languageItems_.size()) {
    LanguageItemClick(languageItems_[id - ids::kFirstLanguageCommand]);
    return;
  }
  switch (id) {
    case TrayMenu::kCmdOptions:
      mSettingsClick();
      break;
    case TrayMenu::kCmdAutoRun:
      trayMenu_->OnCommand(id);
      store_.SetAutoRunWish(trayMenu_->AutoRunChecked());
      break;
    case TrayMenu::kCmdAbout:
      N3Click();
      break;
    case TrayMenu::kCmdWebsite:
      N4Click();
      break;
    case TrayMenu::kCmdDonate:
      Donate1Click();
      break;
    case TrayMenu::kCmdExit:
      mExitClick();
      break;
    default:
      break;
  }
}

void TForm1::OnTrayCallback(LPARAM lParam) {
  switch (trayIcon_->DecodeCallback(lParam)) {
    case TrayIcon::Event::kDoubleClick:
      mSettingsClick();
      break;
    case TrayIcon::Event::kMenu: {
      const UINT cmd = trayMenu_->ShowAtCursor(Handle());
      if (cmd == TrayMenu::kCmdAutoRun)  // N5 has toggled itself
        store_.SetAutoRunWish(trayMenu_->AutoRunChecked());
      else if (cmd != 0)
        OnCommand(static_cast<WORD>(cmd), 0, nullptr);
      break;
    }
    default:
      break;
  }
}

void TForm1::OnDpiChanged(UINT dpi, const RECT& suggested) {
  const int oldDpi = dpi_;
  dpi_ = static_cast<int>(dpi);
  const int pos = RescaleScrollPosition(rows_.Position(), oldDpi, dpi_);
  ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is the design size at the new density, whatever the suggestion, as far as the
  // work area of the new monitor allows.
  FitToWorkArea(layout::Placement::kKeep);
  if (toolBar_.Created()) {
    ApplyFont();
    rows_.SetPositionForLayout(0);
    Layout();
    rows_.SetPositionForLayout(pos);
    Layout();
  }
  if (trayIcon_)
    trayIcon_->UpdateDpi();
}

// The task bar moved or changed its size, or the screen its resolution: the window shown stays
// inside the work area (a hidden one is fitted when it is opened).
void TForm1::OnWorkAreaChanged() {
  if (!::IsWindowVisible(Handle()) || ::IsIconic(Handle()))
    return;
  if (FitToWorkArea(layout::Placement::kKeep))
    Layout();
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ids::kTrayCallbackMessage) {
    OnTrayCallback(lParam);
    return 0;
  }
  if (taskbarCreated_ && message == taskbarCreated_) {
    if (trayIcon_)
      trayIcon_->HandleTaskbarCreated(message);
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      CreateTray();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HOTKEY:
      hotKeys_.WMHotKey(static_cast<std::uint64_t>(wParam), store_.Value(), insertion_);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_TIMER:
      if (wParam == kSettingsReadTimer) {
        TakeSettingsFileChange();
        return 0;
      }
      return Default(message, wParam, lParam);
    case WM_QUERYENDSESSION: {
      LRESULT result = 0;
      WMQueryEndSession(result);
      return result;
    }
    case WM_ENDSESSION:
      WMEndSession(wParam != FALSE);
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED)
        ApplicationEvents1Minimize();
      return 0;
    case WM_ACTIVATE:
      // The keyboard focus stays with the control the user left when the window lost the
      // activation (a question box, another program, a minimize or a close to the tray) and goes
      // back to it when the window is activated again; the first time, to the first control.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(Handle(), focus))
          lastFocus_ = focus;
        return 0;
      }
      // Activated while minimized or hidden (the tray menu's owner): nothing to focus yet.
      if (HIWORD(wParam) || !::IsWindowVisible(Handle()))
        return Default(message, wParam, lParam);
      RestoreFocus();
      return 0;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA)
        OnWorkAreaChanged();
      return Default(message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      OnWorkAreaChanged();
      return Default(message, wParam, lParam);
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace quilvex
