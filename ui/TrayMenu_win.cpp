#include "ui/TrayMenu_win.h"

#include <algorithm>
#include <vector>

#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "win32/CommonControls.h"
#include "win32/Dpi.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

// The tray menu, one entry per item with a caption: its command, its position (the separators
// stand at 2, 4 and 8), its picture (0: an empty one) and the translatable property of its
// caption, with the English caption it starts with.
struct ItemSpec {
  TrayMenu::Item item;
  UINT command;
  int position;
  int iconId;
  int captionProperty;
  const wchar_t* caption;
};

constexpr ItemSpec kItems[] = {
    {TrayMenu::Item::kOptions, TrayMenu::kCmdOptions, 0, IDI_MENU_OPTIONS, kPropOptionsCaption,
     L"Options"},
    {TrayMenu::Item::kAutoRun, TrayMenu::kCmdAutoRun, 1, 0, kPropAutoRunCaption,
     L"Starting with Windows"},
    {TrayMenu::Item::kLanguage, TrayMenu::kCmdLanguage, 3, 0, kPropLanguageCaption, L"Language"},
    {TrayMenu::Item::kAbout, TrayMenu::kCmdAbout, 5, IDI_MENU_ABOUT, kPropAboutCaption,
     L"About program"},
    {TrayMenu::Item::kWebsite, TrayMenu::kCmdWebsite, 6, IDI_MENU_WEBSITE, kPropWebsiteCaption,
     L"Program website"},
    {TrayMenu::Item::kDonate, TrayMenu::kCmdDonate, 7, 0, kPropDonateCaption, L"Donate"},
    {TrayMenu::Item::kExit, TrayMenu::kCmdExit, 9, IDI_MENU_EXIT, kPropExitCaption, L"Exit"},
};
constexpr int kItemPositions = 10;

const ItemSpec* FindItem(TrayMenu::Item item) {
  for (const ItemSpec& spec : kItems)
    if (spec.item == item)
      return &spec;
  return nullptr;
}

const ItemSpec* FindCommand(UINT command) {
  for (const ItemSpec& spec : kItems)
    if (spec.command == command)
      return &spec;
  return nullptr;
}

const ItemSpec* AtPosition(int position) {
  for (const ItemSpec& spec : kItems)
    if (spec.position == position)
      return &spec;
  return nullptr;
}

int PositionOf(TrayMenu::Item item) {
  const ItemSpec* spec = FindItem(item);
  return spec ? spec->position : -1;
}

// The index in images_ of a picture (the menu icons' identifiers follow each other).
std::size_t PictureSlot(int iconId) {
  return static_cast<std::size_t>(iconId - IDI_MENU_OPTIONS);
}

// A menu picture from an icon resource: a 32-bit top-down DIB section with premultiplied alpha,
// the form in which menus draw a bitmap with soft edges. Icons without alpha (old 1-bit masks)
// take their transparency from the mask.
win32::UniqueBitmap MenuBitmapFromIcon(int iconId, int size) {
  const win32::UniqueIcon icon(
      static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  if (!icon) {
    return {};
  }
  ICONINFO info = {};
  if (!::GetIconInfo(icon.Get(), &info)) {
    return {};
  }
  const win32::UniqueBitmap colorBitmap(info.hbmColor);
  const win32::UniqueBitmap maskBitmap(info.hbmMask);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;

  win32::UniqueBitmap result;
  const win32::UniqueWindowDC screen(nullptr);
  HDC dc = screen.Get();
  std::vector<RGBQUAD> color(static_cast<std::size_t>(size) * size);
  std::vector<RGBQUAD> mask(color.size());
  const bool haveColor =
      info.hbmColor != nullptr &&
      ::GetDIBits(dc, info.hbmColor, 0, size, color.data(), &bi, DIB_RGB_COLORS) == size;
  BITMAPINFO mi = bi;
  const bool haveMask =
      info.hbmMask != nullptr &&
      ::GetDIBits(dc, info.hbmMask, 0, size, mask.data(), &mi, DIB_RGB_COLORS) == size;
  if (haveColor) {
    bool anyAlpha = false;
    for (const RGBQUAD& p : color) {
      anyAlpha = anyAlpha || p.rgbReserved != 0;
    }
    for (std::size_t i = 0; i < color.size(); ++i) {
      RGBQUAD& p = color[i];
      unsigned alpha = p.rgbReserved;
      if (!anyAlpha) {
        alpha = haveMask && mask[i].rgbRed != 0 ? 0 : 255;
      }
      p.rgbRed = static_cast<BYTE>(p.rgbRed * alpha / 255);
      p.rgbGreen = static_cast<BYTE>(p.rgbGreen * alpha / 255);
      p.rgbBlue = static_cast<BYTE>(p.rgbBlue * alpha / 255);
      p.rgbReserved = static_cast<BYTE>(alpha);
    }
    void* bits = nullptr;
    result.Reset(::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (result && bits != nullptr) {
      std::copy(color.begin(), color.end(), static_cast<RGBQUAD*>(bits));
      ::GdiFlush();
    }
  }
  return result;
}

void AppendItem(HMENU menu, UINT id, const wchar_t* caption) {
  ::AppendMenuW(menu, MF_STRING, id, caption);
}

void AppendSeparator(HMENU menu) {
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

}  // namespace

TrayMenu::TrayMenu(UINT dpi) {
  menu_.Reset(::CreatePopupMenu());
  language_ = ::CreatePopupMenu();
  for (int position = 0; position < kItemPositions; ++position) {
    const ItemSpec* spec = AtPosition(position);
    if (spec == nullptr)
      AppendSeparator(menu_.Get());
    else if (spec->command == kCmdLanguage)
      ::AppendMenuW(menu_.Get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(language_),
                    spec->caption);
    else
      AppendItem(menu_.Get(), spec->command, spec->caption);
  }

  if (dpi == 0) {
    dpi = USER_DEFAULT_SCREEN_DPI;
  }
  for (const ItemSpec& spec : kItems)
    if (spec.iconId != 0)
      SetImage(spec.command, spec.iconId, dpi);

  // The submenu item gets a command ID of its own, so the owner can tell it in WM_MEASUREITEM.
  MENUITEMINFOW id = {};
  id.cbSize = sizeof(id);
  id.fMask = MIIM_ID;
  id.wID = kCmdLanguage;
  ::SetMenuItemInfoW(menu_.Get(), static_cast<UINT>(PositionOf(Item::kLanguage)), TRUE, &id);
  if (std::any_of(images_.begin(), images_.end(),
                  [](const win32::UniqueBitmap& image) { return static_cast<bool>(image); })) {
    for (const ItemSpec& blank : kItems) {
      if (blank.iconId != 0)
        continue;
      MENUITEMINFOW item = {};
      item.cbSize = sizeof(item);
      item.fMask = MIIM_BITMAP;
      item.hbmpItem = HBMMENU_CALLBACK;
      ::SetMenuItemInfoW(menu_.Get(), static_cast<UINT>(blank.position), TRUE, &item);
    }
  }
}

// The submenu belongs to the menu and goes with it; the pictures go after the menu.
TrayMenu::~TrayMenu() = default;

void TrayMenu::SetImage(UINT command, int iconId, UINT dpi) {
  const int size = win32::SystemMetricForDpi(SM_CXSMICON, dpi);
  win32::UniqueBitmap bitmap = MenuBitmapFromIcon(iconId, size);
  const std::size_t slot = PictureSlot(iconId);
  if (!bitmap || slot >= images_.size()) {
    return;
  }
  images_[slot] = std::move(bitmap);
  imageSize_ = size;
  MENUITEMINFOW item = {};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_BITMAP | MIIM_DATA;
  item.hbmpItem = HBMMENU_CALLBACK;
  item.dwItemData = slot;
  ::SetMenuItemInfoW(menu_.Get(), command, FALSE, &item);
}

HBITMAP TrayMenu::Image(Item item) const {
  const ItemSpec* spec = FindItem(item);
  return spec != nullptr && spec->iconId != 0 ? images_[PictureSlot(spec->iconId)].Get() : nullptr;
}

namespace {

constexpr int kBlankPicture = 4;

// The picture slot of a command with a picture (0 to 3), kBlankPicture for the items with an
// empty one, or -1 for the commands that are not ours.
int ImageSlot(UINT command) {
  const ItemSpec* spec = FindCommand(command);
  if (spec == nullptr)
    return -1;
  return spec->iconId != 0 ? static_cast<int>(PictureSlot(spec->iconId)) : kBlankPicture;
}

}  // namespace

bool TrayMenu::HandleOwnerMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis == nullptr || mis->CtlType != ODT_MENU || ImageSlot(mis->itemID) < 0) {
      return false;
    }
    // A few pixels of room between the picture and the caption.
    mis->itemWidth = static_cast<UINT>(imageSize_ + imageSize_ / 5);
    mis->itemHeight = static_cast<UINT>(imageSize_);
    *result = TRUE;
    return true;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (dis == nullptr || dis->CtlType != ODT_MENU || ImageSlot(dis->itemID) < 0) {
      return false;
    }
    const int slot = ImageSlot(dis->itemID);
    HBITMAP image = slot < kBlankPicture ? images_[static_cast<std::size_t>(slot)].Get() : nullptr;
    if (image != nullptr) {
      const RECT& r = dis->rcItem;
      const int x = r.left;
      const int y = r.top + (r.bottom - r.top - imageSize_) / 2;
      const win32::UniqueMemoryDC mem(::CreateCompatibleDC(dis->hDC));
      const win32::SelectedObject selected(mem.Get(), image);
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      ::GdiAlphaBlend(dis->hDC, x, y, imageSize_, imageSize_, mem.Get(), 0, 0, imageSize_,
                      imageSize_, blend);
    }
    *result = TRUE;
    return true;
  }
  return false;
}

LRESULT CALLBACK TrayMenu::OwnerSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR self) {
  LRESULT result = 0;
  if (reinterpret_cast<TrayMenu*>(self)->HandleOwnerMessage(message, wParam, lParam, &result)) {
    return result;
  }
  return win32::DefSubclass(window, message, wParam, lParam);
}

void TrayMenu::SetCaption(Item item, const std::u16string& caption) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;
  // SetMenuItemInfoW takes a non-const pointer; with MIIM_STRING it only reads the text.
  info.dwTypeData = const_cast<wchar_t*>(win32::W(caption));
  ::SetMenuItemInfoW(menu_.Get(), static_cast<UINT>(PositionOf(item)), TRUE, &info);
}

bool TrayMenu::SetCaptionOf(int property, const std::u16string& caption) {
  for (const ItemSpec& spec : kItems) {
    if (spec.captionProperty == property) {
      SetCaption(spec.item, caption);
      return true;
    }
  }
  return false;
}

bool TrayMenu::AutoRunChecked() const {
  return (::GetMenuState(menu_.Get(), kCmdAutoRun, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void TrayMenu::ShowAutoRun(bool checked) {
  ::CheckMenuItem(menu_.Get(), kCmdAutoRun, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

UINT TrayMenu::ShowAtCursor(HWND owner) {
  POINT pt = {};
  ::GetCursorPos(&pt);
  return ShowAt(owner, pt);
}

UINT TrayMenu::ShowAt(HWND owner, POINT screenPoint) {
  // A popup menu closes on a click elsewhere only while its owner is the foreground window, and
  // a menu opened from the notification area would otherwise stay open. The posted WM_NULL
  // lets the menu loop end cleanly when the menu was opened a second time.
  ::SetForegroundWindow(owner);
  // The owner measures and draws the pictures while the menu is open.
  constexpr UINT_PTR kSubclassId = 0x7171;
  const bool subclassed = win32::SetSubclass(owner, &TrayMenu::OwnerSubclass, kSubclassId,
                                             reinterpret_cast<DWORD_PTR>(this));
  // The menu opens from the pointer towards the middle of the screen: above it when the
  // taskbar is at the bottom, so it leaves the icon in view, and to its left near the right
  // edge.
  UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoW(::MonitorFromPoint(screenPoint, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& m = monitor.rcMonitor;
    flags |= screenPoint.y * 2 > m.top + m.bottom ? TPM_BOTTOMALIGN : TPM_TOPALIGN;
    flags |= screenPoint.x * 2 > m.left + m.right ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  }
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenuEx(menu_.Get(), flags, screenPoint.x, screenPoint.y, owner, nullptr));
  if (subclassed) {
    win32::RemoveSubclass(owner, &TrayMenu::OwnerSubclass, kSubclassId);
  }
  ::PostMessageW(owner, WM_NULL, 0, 0);
  return command;
}

}  // namespace quilvex
