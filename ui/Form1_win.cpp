// TForm1: the settings window, its start-up sequence, the editing state and the
// closing rules.
#include "ui/Form1_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "engine/Error.h"
#include "engine/Unicode.h"
#include "i18n/ConstantNames.h"
#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "settings/SettingsFile.h"
#include "ui/AutoRun_win.h"
#include "ui/Dpi.h"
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
#include "win32/Desktop.h"
#include "win32/Dpi.h"
#include "win32/FileSystem.h"
#include "win32/HotKeyBox.h"
#include "win32/HotKeyHost.h"
#include "win32/MessageBox.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

TForm1* Form1 = nullptr;

namespace {

using win32::Guarded;
using win32::U16;
using win32::W;
namespace ids = form_ids;

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// The window owns its taskbar button (shown only while the window is).
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr UINT_PTR kSubclassId = 0x5154;  // "QT"

// Swallows whatever the step raises: the guarded steps of the start-up
// sequence.
template <typename F>
void GuardedSilently(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// The hotkey control starts a new combination, and forgets the one it held, as soon as a
// modifier goes down. When the focus leaves while only modifiers are down (Shift+Tab back to the
// row's text box, Alt+Tab to another program), the user typed no new combination: the box gets
// back what it held, and the modifiers alone never count as an edit. One box has the focus at a
// time, so one record does.
struct ModifiersOnly {
  HWND box = nullptr;
  LRESULT before = 0;  // the box's value when the first modifier went down
};
ModifiersOnly g_modifiersOnly;

bool IsModifierKey(WPARAM vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

bool AnyModifierDown() {
  return ((::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_MENU)) &
          0x8000) != 0;
}

// True while the box shows modifiers alone, held down, after a value it still has to give back.
bool HoldsModifiersOnly(HWND box) {
  return g_modifiersOnly.box == box && AnyModifierDown() &&
         ::SendMessageW(box, HKM_GETHOTKEY, 0, 0) == 0;
}

std::u16string BuiltInText(int id) {
  const TranslatableProperty* p = FindTranslatableProperty(id);
  return p ? std::u16string(p->builtInText) : std::u16string();
}

HWND CreateChild(DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD style,
                 HWND parent, int id, const layout::Rect& r = {}, int dy = 0) {
  HWND h = ::CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, r.left,
                             r.top - dy, r.width, r.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (!h)
    throw Error(u"Cannot create control: " + win32::SystemErrorText(::GetLastError()));
  return h;
}

void Place(HWND h, const layout::Rect& r, int dy = 0) {
  ::SetWindowPos(h, nullptr, r.left, r.top - dy, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

int TextWidth(HWND window, HFONT font, const std::u16string& text) {
  HDC dc = ::GetDC(window);
  if (!dc)
    return 0;
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT rc{0, 0, 0, 0};
  ::DrawTextW(dc, W(text), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return rc.right - rc.left;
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

std::u16string SlotNumber(int slot) {
  return IntToText(slot);
}

// The DKLANG_CONSTS resource: the built-in named constants.
std::string_view ConstantsResource() {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC res = ::FindResourceW(module, L"DKLANG_CONSTS", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!res)
    throw Error(u"The built-in texts (DKLANG_CONSTS) are missing from the executable");
  HGLOBAL data = ::LoadResource(module, res);
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes)
    throw Error(u"The built-in texts (DKLANG_CONSTS) cannot be loaded");
  return {static_cast<const char*>(bytes), ::SizeofResource(module, res)};
}

}  // namespace

TForm1::TForm1() {
  Form1 = this;
  // The language manager is set up before the window exists: its constants come
  // from the executable's resource.
  lang_.LoadConstants(ConstantsResource());
  fs_ = std::make_unique<Win32FileSystem>();
}

TForm1::~TForm1() {
  // The tray icon goes with the window (the system drops the hotkeys registered
  // on it).
  DestroyNow();
  trayIcon_.reset();
  if (Form1 == this)
    Form1 = nullptr;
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
  const int actual = static_cast<int>(win32::WindowDpi(Handle()));
  if (actual != dpi_) {
    dpi_ = actual;
    ApplyFont();
  }
  FitToWorkArea(layout::Placement::kCentre);
  Layout();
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

// The controls of the window's design, and the tray icon that is added while
// the window loads.
void TForm1::CreateDesignControls() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS};
  ::InitCommonControlsEx(&icc);
  EnsureHotKeyBoxClass();

  HWND self = Handle();
  desktop_ = std::make_unique<Win32Desktop>(self);
  insertion_ = std::make_unique<TextInsertion>(*desktop_);
  hotKeyHost_ = std::make_unique<Win32HotKeyHost>(self);
  hotKeys_ = std::make_unique<HotKeyTable>(*hotKeyHost_);

  // ToolBar1: a list-style tool bar (image left of the caption) with fixed
  // button widths.
  toolBar_ = CreateChild(
      0, TOOLBARCLASSNAMEW, BuiltInText(kPropToolBar1Caption),
      TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | CCS_TOP,
      self, ids::kToolBar1);
  ::SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  toolCaptions_[0] = BuiltInText(kPropSaveCaption);
  toolCaptions_[1] = BuiltInText(kPropClearCaption);
  toolCaptions_[2] = BuiltInText(kPropCancelCaption);
  TBBUTTON buttons[3] = {};
  // ImageList1: index 0 Clear, 1 Save, 2 Cancel changes. Save and Cancel
  // changes start disabled.
  const int images[3] = {1, 0, 2};
  const int cmds[3] = {ids::kToolButton2, ids::kToolButton1, ids::kToolButton3};
  for (int i = 0; i < 3; ++i) {
    buttons[i].iBitmap = images[i];
    buttons[i].idCommand = cmds[i];
    buttons[i].fsState = static_cast<BYTE>(i == 1 ? TBSTATE_ENABLED : 0);
    buttons[i].fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
    buttons[i].iString = reinterpret_cast<INT_PTR>(W(toolCaptions_[i]));
  }
  ::SendMessageW(toolBar_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));

  // ScrollBox1, holding GroupBox1 with Method, and later the rows.
  scrollBox_.Create(self, ids::kScrollBox1, RECT{0, 0, 0, 0});
  groupBox1_ = CreateChild(WS_EX_CONTROLPARENT, L"BUTTON", BuiltInText(kPropGroupBox1Caption),
                           BS_GROUPBOX, scrollBox_.Handle(), ids::kGroupBox1);
  ::SetWindowSubclass(groupBox1_, &TForm1::FrameProc, kSubclassId, 0);
  method_ = CreateChild(0, WC_COMBOBOXW, u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                        groupBox1_, ids::kMethod);
  SetMethodItems(BuiltInText(kPropMethodItems));

  ApplyFont();
  Layout();

  // TrayIcon1 and PopupMenu1.
  trayMenu_ = std::make_unique<TrayMenu>(static_cast<UINT>(dpi_));
  trayIcon_ = std::make_unique<TrayIcon>(self, ids::kTrayCallbackMessage, IDI_APP,
                                         BuiltInText(kPropTrayHint));
  balloonTitle_ = BuiltInText(kPropBalloonTitle);
  balloonHint_ = BuiltInText(kPropBalloonHint);
  trayIcon_->SetBalloon(balloonTitle_, balloonHint_);
  taskbarCreated_ = TrayIcon::TaskbarCreatedMessage();
  trayIcon_->Add();

  RecordBuiltInTexts();
}

// The language controller's record of the design texts, before FormCreate runs.
void TForm1::RecordBuiltInTexts() {
  for (const auto& p : kTranslatableProperties)
    lang_.RecordBuiltInProperty(p.id, std::u16string(p.builtInText));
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
  auto set = [&](HWND h) {
    if (h)
      ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  };
  set(toolBar_);
  set(groupBox1_);
  set(method_);
  for (int i = 1; i <= SlotCount; ++i) {
    set(SlotGroups[i]);
    set(SlotEdits[i]);
    set(SlotLabels[i]);
    set(SlotHotKeys[i]);
  }
  labelCaption_.clear();    // measured anew with the new font
  font_ = std::move(font);  // the old font is deleted once no control uses it

  // Tool bar images at the density's small-icon size.
  const int size = ScaleForDpi(layout::kToolImageSize, dpi_);
  win32::UniqueImageList images(::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0));
  if (images) {
    for (int id : {IDI_TOOL_CLEAR, IDI_TOOL_SAVE, IDI_TOOL_CANCEL}) {
      HICON icon = static_cast<HICON>(::LoadImageW(
          ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
      ::ImageList_AddIcon(images.Get(), icon);
      if (icon)
        ::DestroyIcon(icon);
    }
    if (toolBar_)
      ::SendMessageW(toolBar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.Get()));
    toolImages_ = std::move(images);
  }
}

// Places every control for the current density; the rows keep their place in
// the content.
void TForm1::Layout() {
  if (!toolBar_)
    return;
  LayoutToolBar();
  RECT client{};
  ::GetClientRect(Handle(), &client);
  Place(scrollBox_.Handle(), layout::ScrollBoxInClient(dpi_, client.right, client.bottom));
  scrollBox_.SetLineStep(layout::ScrollLine(dpi_));
  scrollBox_.SetContentHeight(layout::ContentHeight(dpi_));
  const int dy = scrollBox_.Position();
  Place(groupBox1_, layout::GroupBox1(dpi_), dy);
  const layout::Rect m = layout::Method(dpi_);
  // A drop-down list's height is that of its closed box plus its list.
  ::SetWindowPos(method_, nullptr, m.left, m.top, m.width, m.height + ScaleForDpi(120, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(method_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 m.height - ScaleForDpi(6, dpi_));
  const layout::Rect edit = layout::RowEdit(dpi_);
  const layout::Rect hot = layout::RowHotKey(dpi_);
  for (int i = 1; i <= SlotCount; ++i) {
    if (!SlotGroups[i])
      continue;
    Place(SlotGroups[i], layout::RowFrame(i, dpi_), dy);
    Place(SlotEdits[i], edit);
    SetLabelCaption(SlotLabels[i], win32::WindowText(SlotLabels[i]));
    Place(SlotHotKeys[i], hot);
  }
  hotKeyMarks_.Relayout(dpi_, HotKeyMarkRect(dpi_));
  ::RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void TForm1::LayoutToolBar() {
  const layout::Rect tb = layout::ToolBar(dpi_);
  int textWidths[3] = {};
  for (int i = 0; i < 3; ++i)
    textWidths[i] = TextWidth(toolBar_, font_.Get(), toolCaptions_[i]);
  const layout::ToolButtonWidths widths = layout::ToolButtons(dpi_, textWidths);
  ::SendMessageW(toolBar_, TB_SETBITMAPSIZE, 0,
                 MAKELPARAM(ScaleForDpi(layout::kToolImageSize, dpi_),
                            ScaleForDpi(layout::kToolImageSize, dpi_)));
  ::SendMessageW(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(widths.widths[0], tb.height));
  const int cmds[3] = {ids::kToolButton2, ids::kToolButton1, ids::kToolButton3};
  for (int i = 0; i < 3; ++i) {
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(widths.widths[i]);
    ::SendMessageW(toolBar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(cmds[i]),
                   reinterpret_cast<LPARAM>(&info));
  }
  Place(toolBar_, tb);
}

void TForm1::SetToolButtonText(int id, const std::u16string& text) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_TEXT;
  info.pszText = const_cast<wchar_t*>(W(text));
  ::SendMessageW(toolBar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(id),
                 reinterpret_cast<LPARAM>(&info));
}

// A label sizes itself to its caption.
void TForm1::SetLabelCaption(HWND label, const std::u16string& caption) {
  if (!label)
    return;
  ::SetWindowTextW(label, W(caption));
  if (caption != labelCaption_) {
    labelCaption_ = caption;
    labelWidth_ = TextWidth(label, font_.Get(), caption);
  }
  const layout::Rect r = layout::RowLabel(dpi_, labelWidth_);
  Place(label, r);
  ::InvalidateRect(label, nullptr, TRUE);
}

// Method.Items as a whole: a new list leaves no item selected. A list of other than one item per
// method is not taken: the built-in items stand in, so every method index names its method.
void TForm1::SetMethodItems(const std::u16string& lines) {
  std::optional<std::vector<std::u16string>> items = MethodItemsFromText(lines);
  if (!items)
    items = MethodItemsFromText(BuiltInText(kPropMethodItems));
  ::SendMessageW(method_, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items.value_or(std::vector<std::u16string>{}))
    ::SendMessageW(method_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
}

// ---------------------------------------------------------------------------------------------
// The start-up sequence

void TForm1::FormCreate() {
  HideToTray();
  GuardedSilently([&] { exePath_ = ExeFolder(); });
  GuardedSilently(
      [&] { dataPath_ = SettleDataPath(GetSpecialFolder(Handle(), CSIDL_APPDATA), exePath_); });
  GuardedSilently([&] {
    lang_.RegisterLanguageFiles(*fs_, exePath_, u"*.lng");
    BuildLanguageMenu();
    UpdateLanguageTexts();
  });
  GuardedSilently([&] {
    autoRunWasOn_ = false;
    trayMenu_->SetAutoRunChecked(false);
    const bool on = ReadAutoRun();
    trayMenu_->SetAutoRunChecked(on);
    autoRunWasOn_ = on;
  });
  settingsFile_ = dataPath_ + std::u16string(kSettingsFileName);
  ::SetWindowTextW(Handle(), W(u"TQ Quilvex " + GetAppVersion()));
  CreateRows();
  UnregisterHotKeys();
  LoadSettings();
  RegisterHotKeys();
  if (!fs_->FileExists(settingsFile_))
    trayIcon_->ShowBalloonHint();
}

void TForm1::CreateRows() {
  HWND box = scrollBox_.Handle();
  const int dy = scrollBox_.Position();
  const layout::Rect edit = layout::RowEdit(dpi_);
  const layout::Rect hot = layout::RowHotKey(dpi_);
  const WPARAM font = reinterpret_cast<WPARAM>(font_.Get());
  // Every control is made in its place; every label has the same caption and so the same size.
  ::SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  for (int i = 1; i <= SlotCount; ++i) {
    // The frame: a group box whose children are reached by Tab (control parent).
    HWND frame =
        CreateChild(WS_EX_CONTROLPARENT, L"BUTTON", Constant(kConstString) + u" " + SlotNumber(i),
                    BS_GROUPBOX, box, ids::RowFrame(i), layout::RowFrame(i, dpi_), dy);
    SlotGroups[i] = frame;
    ::SetWindowSubclass(frame, &TForm1::FrameProc, kSubclassId, 0);
    ::SendMessageW(frame, WM_SETFONT, font, FALSE);

    HWND e = CreateChild(WS_EX_CLIENTEDGE, L"EDIT", u"", WS_TABSTOP | ES_AUTOHSCROLL, frame,
                         ids::RowEdit(i), edit);
    SlotEdits[i] = e;
    // No length limit of the box's own (an edit control takes 30000 characters by default).
    ::SendMessageW(e, EM_SETLIMITTEXT, 0, 0);
    ::SendMessageW(e, WM_SETFONT, font, FALSE);
    ::SetWindowSubclass(e, &TForm1::EditProc, kSubclassId, 0);

    const std::u16string caption = Constant(kConstHotkey) + u":";
    if (caption != labelCaption_) {
      labelCaption_ = caption;
      labelWidth_ = TextWidth(box, font_.Get(), caption);
    }
    HWND label = CreateChild(0, L"STATIC", caption, SS_LEFT, frame, ids::RowLabel(i),
                             layout::RowLabel(dpi_, labelWidth_));
    SlotLabels[i] = label;
    ::SendMessageW(label, WM_SETFONT, font, FALSE);

    // The hotkey box gets its rules when its control is made, then the code 0.
    HWND hk = CreateChild(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, u"", WS_TABSTOP, frame,
                          ids::RowHotKey(i), hot);
    HotKeyBoxSetRules(hk);
    HotKeyBoxSet(hk, 0);
    SlotHotKeys[i] = hk;
    ::SendMessageW(hk, WM_SETFONT, font, FALSE);
    ::SetWindowSubclass(hk, &TForm1::HotKeyProc, kSubclassId, 0);
    hotKeyMarks_.Create(i, frame, HotKeyMarkRect(dpi_), dpi_);
  }
  rowStringText_ = Constant(kConstString);
  rowHotkeyText_ = Constant(kConstHotkey) + u":";
  ::SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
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
  recordedMinimized_ = true;
}

void TForm1::ShowSettings() {
  HWND self = Handle();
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
  recordedMinimized_ = false;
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

void TForm1::edtKeyPress(HWND sender, wchar_t& key) {
  if (key != L'\r')
    return;
  for (int i = 1; i <= SlotCount; ++i) {
    if (SlotEdits[i] == sender) {
      const std::u16string token(LineBreakToken);
      ::SendMessageW(sender, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(token)));
      return;
    }
  }
}

void TForm1::RestoreFocus() {
  HWND self = Handle();
  HWND target = lastFocus_ && ::IsChild(self, lastFocus_) ? lastFocus_ : nullptr;
  if (!target)
    target = ::GetNextDlgTabItem(self, nullptr, FALSE);
  ::SetFocus(target ? target : self);
}

void TForm1::ControlFocused(HWND control) {
  if (::IsChild(scrollBox_.Handle(), control))
    scrollBox_.ShowControl(control);
}

// ---------------------------------------------------------------------------------------------
// Editing state and closing

void TForm1::MarkSaved(bool saved) {
  ::SendMessageW(toolBar_, TB_ENABLEBUTTON, ids::kToolButton2, MAKELPARAM(!saved, 0));
  ::SendMessageW(toolBar_, TB_ENABLEBUTTON, ids::kToolButton3, MAKELPARAM(!saved, 0));
}

void TForm1::Edit1Change() {
  if (!loading_)
    MarkSaved(false);
}

void TForm1::SlotEdited(int slot) {
  if (!loading_)
    editsSinceFailedLoad_.SlotEdited(slot);
  Edit1Change();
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
  const bool changed = ::SendMessageW(toolBar_, TB_ISBUTTONENABLED, ids::kToolButton2, 0) != 0;
  if (changed) {
    if (ShowConfirm(Constant(kConstSaveChanges))) {
      try {
        SaveSettings();
      } catch (const Error& e) {
        canClose = false;
        saveFailedOnClose_ = true;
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
  ApplyAutoRunOnClose(trayMenu_->AutoRunChecked(), autoRunWasOn_);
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
  texts.settingsFile = settingsFile_;
  texts.slotCount = SlotCount;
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
  methodTag_ = MethodIndex();
  SetCurrentLanguage(lcid);
  UpdateLanguageTexts();
  SaveLanguageID();
}

void TForm1::WMQueryEndSession(LRESULT& result) {
  result = 1;
  saveFailedOnClose_ = false;
  try {
    mExitClick();
  } catch (...) {
    if (saveFailedOnClose_) {
      // The user asked to keep the edits and the save failed: the session may not end yet. The
      // edits stay in the rows with Save enabled, and the program keeps running.
      exitRequested_ = false;
      result = 0;
      win32::ShowCurrentException();
    }
    // Any other failure on the way out does not hold the session up.
  }
}

// ---------------------------------------------------------------------------------------------
// Operations of the other subsystems

std::unique_ptr<SettingsFile> TForm1::MakeSettingsFile() {
  return std::make_unique<class SettingsFile>(*fs_, settingsFile_, &SystemUpperCase,
                                              &editsSinceFailedLoad_);
}

void TForm1::LoadSettings() {
  MakeSettingsFile()->LoadSettings(*this);
}

void TForm1::SaveSettings() {
  MakeSettingsFile()->SaveSettings(*this);
}

void TForm1::ClearSettings() {
  MakeSettingsFile()->ClearSettings(*this);
}

void TForm1::SaveLanguageID() {
  MakeSettingsFile()->SaveLanguageID(*this);
}

void TForm1::RegisterHotKeys() {
  hotKeys_->RegisterHotKeys(*this);
  ShowHotKeyOutcomes();
}

void TForm1::ShowHotKeyOutcomes() {
  for (int i = 1; i <= SlotCount; ++i)
    hotKeyMarks_.Show(i, hotKeys_->Outcome(i), SlotHotKey(i));
}

void TForm1::CheckHotKeyMarks() {
  SlotCodes codes{};
  for (int i = 1; i <= SlotCount; ++i)
    codes[static_cast<size_t>(i)] = SlotHotKey(i);
  for (int i = 1; i <= SlotCount; ++i)
    hotKeyMarks_.Show(i, hotKeys_->CheckHotKey(codes, i), codes[static_cast<size_t>(i)]);
}

void TForm1::UnregisterHotKeys() {
  hotKeys_->UnregisterHotKeys();
}

void TForm1::UpdateLanguageTexts() {
  const std::int32_t current = lang_.CurrentLanguageId();
  HMENU menu = trayMenu_->LanguageMenu();
  for (size_t i = 0; i < languageItems_.size(); ++i)
    ::CheckMenuItem(menu, ids::kFirstLanguageCommand + static_cast<UINT>(i),
                    MF_BYCOMMAND | (languageItems_[i] == current ? MF_CHECKED : MF_UNCHECKED));
  // The rows' texts: relabelled when the constants give other texts than the rows show.
  const std::u16string stringText = Constant(kConstString);
  const std::u16string hotkeyText = Constant(kConstHotkey) + u":";
  if (stringText != rowStringText_ || hotkeyText != rowHotkeyText_) {
    bool all = true;
    for (int i = 1; i <= SlotCount; ++i) {
      if (SlotGroups[i])
        ::SetWindowTextW(SlotGroups[i], W(stringText + u" " + SlotNumber(i)));
      if (SlotLabels[i])
        SetLabelCaption(SlotLabels[i], hotkeyText);
      all = all && SlotGroups[i] && SlotLabels[i];
    }
    if (all) {
      rowStringText_ = stringText;
      rowHotkeyText_ = hotkeyText;
    }
  }
  SetMethodIndex(methodTag_);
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
// The rows as the settings operations and the hotkey passes see them

bool TForm1::HasSlotRow(int slot) {
  return HasTextBox(slot) && HasHotKeyBox(slot);
}
bool TForm1::HasTextBox(int slot) {
  return slot >= 1 && slot <= SlotCount && SlotEdits[static_cast<size_t>(slot)];
}
bool TForm1::HasHotKeyBox(int slot) {
  return slot >= 1 && slot <= SlotCount && SlotHotKeys[static_cast<size_t>(slot)];
}
std::u16string TForm1::SlotText(int slot) {
  return HasTextBox(slot) ? win32::WindowText(SlotEdits[static_cast<size_t>(slot)])
                          : std::u16string();
}
void TForm1::SetSlotText(int slot, const std::u16string& text) {
  if (HasTextBox(slot))
    ::SetWindowTextW(SlotEdits[static_cast<size_t>(slot)], W(text));
}
ShortCut TForm1::SlotHotKey(int slot) {
  return HasHotKeyBox(slot) ? HotKeyBoxGet(SlotHotKeys[static_cast<size_t>(slot)]) : 0;
}
void TForm1::SetSlotHotKey(int slot, std::int64_t code) {
  if (HasHotKeyBox(slot))
    HotKeyBoxSet(SlotHotKeys[static_cast<size_t>(slot)], code);
}
int TForm1::MethodIndex() {
  const LRESULT r = ::SendMessageW(method_, CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? -1 : static_cast<int>(r);
}
void TForm1::SetMethodIndex(int index) {
  ::SendMessageW(method_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
void TForm1::SetMethodTag(int tag) {
  methodTag_ = tag;
}
void TForm1::SetLoading(bool loading) {
  loading_ = loading;
}
std::int32_t TForm1::CurrentLanguageId() {
  return lang_.CurrentLanguageId();
}
void TForm1::SetCurrentLanguage(std::int32_t lcid) {
  lang_.SetCurrentLanguage(lcid, *fs_, *this);
}
std::u16string TForm1::Constant(std::u16string_view name) {
  return lang_.Constant(name);
}

void TForm1::ApplyProperty(int id, const std::u16string& text) {
  switch (id) {
    case kPropFormCaption:
      ::SetWindowTextW(Handle(), W(text));
      break;
    case kPropGroupBox1Caption:
      ::SetWindowTextW(groupBox1_, W(text));
      break;
    case kPropToolBar1Caption:
      ::SetWindowTextW(toolBar_, W(text));
      break;
    case kPropSaveCaption:
    case kPropClearCaption:
    case kPropCancelCaption: {
      const int index = id - kPropSaveCaption;  // 35 Save, 36 Clear, 37 Cancel changes
      static constexpr int kCmds[3] = {ids::kToolButton2, ids::kToolButton1, ids::kToolButton3};
      toolCaptions_[index] = text;
      SetToolButtonText(kCmds[index], text);
      LayoutToolBar();
      break;
    }
    case kPropMethodItems:
      SetMethodItems(text);
      break;
    case kPropTrayHint:
      trayIcon_->SetTip(text);
      break;
    case kPropBalloonHint:
    case kPropBalloonTitle: {
      // The balloon's title and text are set together; the other keeps its text.
      (id == kPropBalloonTitle ? balloonTitle_ : balloonHint_) = text;
      trayIcon_->SetBalloon(balloonTitle_, balloonHint_);
      break;
    }
    case kPropOptionsCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kOptions, text);
      break;
    case kPropAutoRunCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kAutoRun, text);
      break;
    case kPropLanguageCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kLanguage, text);
      break;
    case kPropAboutCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kAbout, text);
      break;
    case kPropWebsiteCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kWebsite, text);
      break;
    case kPropDonateCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kDonate, text);
      break;
    case kPropExitCaption:
      trayMenu_->SetCaption(TrayMenu::Item::kExit, text);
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
  if (control == toolBar_) {
    switch (id) {
      case ids::kToolButton2:
        ToolButton2Click();
        return;
      case ids::kToolButton1:
        ToolButton1Click();
        return;
      case ids::kToolButton3:
        ToolButton3Click();
        return;
      default:
        return;
    }
  }
  if (control) {
    if (id == ids::kMethod) {
      if (code == CBN_SELCHANGE) {
        if (!loading_)
          editsSinceFailedLoad_.MethodChosen();
        Edit1Change();
      } else if (code == CBN_SETFOCUS)
        ControlFocused(control);
      return;
    }
    if (ids::SlotOfEdit(id) || ids::SlotOfHotKey(id)) {
      if (code == EN_CHANGE && !(ids::SlotOfHotKey(id) && HoldsModifiersOnly(control))) {
        SlotEdited(ids::SlotOfEdit(id) ? ids::SlotOfEdit(id) : ids::SlotOfHotKey(id));
        if (ids::SlotOfHotKey(id))
          CheckHotKeyMarks();
      }
      return;
    }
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
      if (cmd != 0 && cmd != TrayMenu::kCmdAutoRun)  // N5 has toggled itself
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
  const int pos = RescaleScrollPosition(scrollBox_.Position(), oldDpi, dpi_);
  ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is the design size at the new density, whatever the suggestion, as far as the
  // work area of the new monitor allows.
  FitToWorkArea(layout::Placement::kKeep);
  ApplyFont();
  scrollBox_.SetPositionForLayout(0);
  Layout();
  scrollBox_.SetPositionForLayout(pos);
  Layout();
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
      CreateDesignControls();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HOTKEY:
      hotKeys_->WMHotKey(static_cast<std::uint64_t>(wParam), *this, *insertion_);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_QUERYENDSESSION: {
      LRESULT result = 0;
      WMQueryEndSession(result);
      return result;
    }
    case WM_ENDSESSION:
      if (wParam) {
        // The session ends now: the icon goes at once, the system ends the
        // process.
        trayIcon_.reset();
        ::ExitProcess(0);
      }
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

// The frames (group boxes) pass their children's notifications to the window,
// and paint their inside, which the scroll box (clipping its children) leaves
// to them.
LRESULT CALLBACK TForm1::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      if (Form1 && Form1->Handle())
        return ::SendMessageW(Form1->Handle(), message, wParam, lParam);
      return 0;
    case WM_ERASEBKGND: {
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &TForm1::FrameProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// A row's text box: Enter reaches it (the dialog navigation would take it as
// the default button) and puts the line-break token in; focus brings the row
// into view.
LRESULT CALLBACK TForm1::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = ::DefSubclassProc(hwnd, message, wParam, lParam);
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
          msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_CHAR: {
      wchar_t key = static_cast<wchar_t>(wParam);
      if (Form1)
        Guarded([&] { Form1->edtKeyPress(hwnd, key); });
      // The key still reaches the box, which being single-line takes no line
      // break.
      return ::DefSubclassProc(hwnd, message, key, lParam);
    }
    case WM_SETFOCUS:
      if (Form1)
        Guarded([&] { Form1->ControlFocused(hwnd); });
      break;
    case WM_MOUSEWHEEL:
      // A single-line box has nothing to scroll: the wheel goes up to the scroll box, as it does
      // over the rest of a row.
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &TForm1::EditProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::HotKeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR) {
  switch (message) {
    case WM_SETFOCUS:
      if (Form1)
        Guarded([&] { Form1->ControlFocused(hwnd); });
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const LRESULT before = ::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0);
      if (IsModifierKey(wParam)) {
        if (g_modifiersOnly.box != hwnd)
          g_modifiersOnly = {hwnd, before};
        break;
      }
      g_modifiersOnly = {};  // a key completes (or clears) the combination
      const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
      // Backspace, Delete and Space empty the box without the control reporting it.
      if (::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0) != before && Form1)
        Guarded([&] {
          Form1->SlotEdited(ids::SlotOfHotKey(::GetDlgCtrlID(hwnd)));
          Form1->CheckHotKeyMarks();
        });
      return result;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (IsModifierKey(wParam)) {
        // Let go inside the box, the modifiers leave it empty, as the control always did; that
        // is an edit, reported by the control now.
        const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
        if (!AnyModifierDown() && g_modifiersOnly.box == hwnd)
          g_modifiersOnly = {};
        return result;
      }
      break;
    case WM_KILLFOCUS:
      if (g_modifiersOnly.box == hwnd) {
        if (::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0) == 0)
          ::SendMessageW(hwnd, HKM_SETHOTKEY, static_cast<WPARAM>(g_modifiersOnly.before), 0);
        g_modifiersOnly = {};
      }
      break;
    case WM_NCDESTROY:
      if (g_modifiersOnly.box == hwnd)
        g_modifiersOnly = {};
      ::RemoveWindowSubclass(hwnd, &TForm1::HotKeyProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace quilvex
