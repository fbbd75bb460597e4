/*
 * Builds the three-button tool bar from the table kCommands and keeps its captions, pictures,
 * widths and enabled state up to date. A button's index in the table also selects its caption in
 * captions_ and its picture in the image list, so all three must keep one order. Create fills
 * captions_ before CreateControl makes the window, which then passes through SetFont to load the
 * pictures. Layout measures the captions with the font kept by SetFont, so it has to run after a
 * change of caption, font or density.
 */
#include "ui/ToolBar_win.h"

#include "base/DpiScale.h"
#include "base/Error.h"
#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "ui/ControlIds.h"
#include "ui/SettingsLayout.h"
#include "win32/CommonControls.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

using win32::W;

// Left to right; a button's picture has the button's place in the image list.
constexpr std::array<ToolBar::Command, 3> kCommands = {{
    {control_ids::kCmdSave, IDI_TOOL_SAVE, kPropSaveCaption},
    {control_ids::kCmdClear, IDI_TOOL_CLEAR, kPropClearCaption},
    {control_ids::kCmdCancel, IDI_TOOL_CANCEL, kPropCancelCaption},
}};

}  // namespace

// Gives the header's Create template access to the table, which is private to this source.
const std::array<ToolBar::Command, 3>& ToolBar::Commands() {
  return kCommands;
}

const int ToolBar::kTitleProperty = kPropToolBarCaption;

// Needs captions_ filled already, since the buttons take their texts from there. The bar is made
// with no size, and CCS_NORESIZE keeps it so until Layout places it.
void ToolBar::CreateControl(HWND parent, int dpi, HFONT font, const std::u16string& title) {
  // A list-style tool bar (picture left of the caption) with fixed button widths.
  bar_ = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, W(title),
                           WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                               CCS_NOPARENTALIGN | CCS_NODIVIDER | CCS_TOP,
                           0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_ids::kToolBar)),
                           ::GetModuleHandleW(nullptr), nullptr);
  if (!bar_)
    throw Error(u"Cannot create control: " + win32::SystemErrorText(::GetLastError()));
  ::SendMessageW(bar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  std::array<TBBUTTON, kCommands.size()> buttons{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    // The image list arrives later, in SetFont below; LoadImages adds the pictures in this same
    // order.
    buttons[i].iBitmap = static_cast<int>(i);
    buttons[i].idCommand = kCommands[i].command;
    // Save and Cancel changes start disabled: nothing is edited yet.
    buttons[i].fsState =
        static_cast<BYTE>(kCommands[i].command == control_ids::kCmdClear ? TBSTATE_ENABLED : 0);
    buttons[i].fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
    buttons[i].iString = reinterpret_cast<INT_PTR>(W(captions_[i]));
  }
  ::SendMessageW(bar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  SetFont(font, dpi);
}

void ToolBar::LoadImages(int dpi) {
  // The pictures at the density's small-icon size.
  const int size = ScaleForDpi(layout::kToolImageSize, dpi);
  win32::UniqueImageList images(win32::CreateImageList(size, size, ILC_COLOR32 | ILC_MASK,
                                                       static_cast<int>(kCommands.size()), 0));
  // Without a new list the bar keeps the pictures it has.
  if (!images)
    return;
  for (const Command& c : kCommands) {
    // The image list takes a copy of the picture, so the icon can go at the end of each pass.
    win32::UniqueIcon icon(static_cast<HICON>(::LoadImageW(
        ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.iconId), IMAGE_ICON, size, size, 0)));
    win32::AddIconToImageList(images.Get(), icon.Get());
  }
  ::SendMessageW(bar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.Get()));
  images_ = std::move(images);  // the old list goes once the bar no longer uses it
}

void ToolBar::SetFont(HFONT font, int dpi) {
  if (!bar_)
    return;
  font_ = font;
  ::SendMessageW(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  LoadImages(dpi);
}

// True means that the property is a button's, even while there is no bar. A caption set that early
// is replaced when Create fills captions_.
bool ToolBar::SetCaption(int property, const std::u16string& text) {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (kCommands[i].captionProperty != property)
      continue;
    captions_[i] = text;
    if (bar_) {
      TBBUTTONINFOW info{};
      info.cbSize = sizeof info;
      info.dwMask = TBIF_TEXT;
      // The field is not const because the same structure also serves for reading a text; setting
      // one does not write through it.
      info.pszText = const_cast<wchar_t*>(W(captions_[i]));
      ::SendMessageW(bar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(kCommands[i].command),
                     reinterpret_cast<LPARAM>(&info));
    }
    return true;
  }
  return false;
}

// Places the bar without redrawing it, so the caller has to repaint.
void ToolBar::Layout(int dpi) {
  if (!bar_)
    return;
  const layout::Rect tb = layout::ToolBar(dpi);
  int textWidths[3] = {};
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    textWidths[i] = win32::TextWidth(bar_, font_, captions_[i]);
  const layout::ToolButtonWidths widths = layout::ToolButtons(dpi, textWidths);
  const int imageSize = ScaleForDpi(layout::kToolImageSize, dpi);
  ::SendMessageW(bar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(imageSize, imageSize));
  ::SendMessageW(bar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(widths.widths[0], tb.height));
  // TB_SETBUTTONSIZE gives one width for the whole bar, so each button's own width is set after
  // it.
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(widths.widths[i]);
    ::SendMessageW(bar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(kCommands[i].command),
                   reinterpret_cast<LPARAM>(&info));
  }
  ::SetWindowPos(bar_, nullptr, tb.left, tb.top, tb.width, tb.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// A state given before the bar exists is dropped, not remembered. Clear is left alone and so stays
// enabled.
void ToolBar::ShowEditState(bool changed) {
  if (!bar_)
    return;
  ::SendMessageW(bar_, TB_ENABLEBUTTON, control_ids::kCmdSave, MAKELPARAM(changed, 0));
  ::SendMessageW(bar_, TB_ENABLEBUTTON, control_ids::kCmdCancel, MAKELPARAM(changed, 0));
}

}  // namespace quilvex
