// The tray menu's structure, captions, pictures and check mark, and choosing from it while it
// is really open.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ui/TrayMenu_win.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

// Reads by position (TRUE), not by command ID, so separators and the Language item can be asked
// too. The zeroed buffer makes a failed call, or an item without text, come back as an empty
// string.
std::wstring Caption(HMENU menu, UINT pos) {
  wchar_t buf[256] = {};
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof(mi);
  mi.fMask = MIIM_STRING;
  mi.dwTypeData = buf;
  // On input this is the buffer's room in characters; 255 of 256 leaves the last element at its
  // initial zero, so the text always ends.
  mi.cch = 255;
  ::GetMenuItemInfoW(menu, pos, TRUE, &mi);
  return buf;
}

MENUITEMINFOW Info(HMENU menu, UINT pos) {
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof(mi);
  // No MIIM_STRING here, since the text needs a buffer; Caption fetches it. If the call fails the
  // fields stay zero, which reads as a plain item with ID 0.
  mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_BITMAP | MIIM_STATE;
  ::GetMenuItemInfoW(menu, pos, TRUE, &mi);
  return mi;
}

TEST(TrayMenu, ItemsInOrder) {
  TrayMenu menu;
  HMENU m = menu.Handle();
  // A row's index is its menu position, so the table checks the order as well as the content.
  const struct {
    const wchar_t* caption;  // nullptr: a separator
    UINT id;
    bool image;
  } expected[] = {
      {L"Options", TrayMenu::kCmdOptions, true},
      {L"Starting with Windows", TrayMenu::kCmdAutoRun, false},
      {nullptr, 0, false},
      {L"Language", 0, false},
      {nullptr, 0, false},
      {L"About program", TrayMenu::kCmdAbout, true},
      {L"Program website", TrayMenu::kCmdWebsite, true},
      {L"Donate", TrayMenu::kCmdDonate, false},
      {nullptr, 0, false},
      {L"Exit", TrayMenu::kCmdExit, true},
  };
  // Fatal on a mismatch, because the loop below takes each of the ten rows as an existing
  // position.
  ASSERT_EQ(::GetMenuItemCount(m), static_cast<int>(std::size(expected)));
  for (UINT pos = 0; pos < std::size(expected); ++pos) {
    const auto& e = expected[pos];
    const MENUITEMINFOW mi = Info(m, pos);
    if (e.caption == nullptr) {
      EXPECT_TRUE(mi.fType & MFT_SEPARATOR) << pos;
      continue;
    }
    EXPECT_FALSE(mi.fType & MFT_SEPARATOR) << pos;
    EXPECT_EQ(Caption(m, pos), e.caption);
    // Position 3 is Language, the one item that opens a submenu; its ID is compared with
    // kCmdLanguage here, not with the 0 in the table.
    if (pos == 3) {
      EXPECT_EQ(mi.hSubMenu, menu.LanguageMenu());
      EXPECT_EQ(mi.wID, static_cast<UINT>(TrayMenu::kCmdLanguage));
    } else {
      EXPECT_EQ(mi.wID, e.id) << pos;
      EXPECT_EQ(mi.hSubMenu, nullptr) << pos;
    }
    // Every item has a picture drawn by the owner; those without one an empty one.
    EXPECT_EQ(mi.hbmpItem, HBMMENU_CALLBACK) << pos;
    EXPECT_FALSE(mi.fState & MFS_DEFAULT) << pos;
  }
  // GetMenuDefaultItem answers -1 when no item is the default, which as UINT is the largest value.
  EXPECT_EQ(::GetMenuDefaultItem(m, FALSE, 0), static_cast<UINT>(-1)) << "no default item";
  ASSERT_NE(menu.LanguageMenu(), nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu.LanguageMenu()), 0) << "filled by the window";
}

TEST(TrayMenu, PicturesArePremultiplied32BitBitmaps) {
  TrayMenu menu;
  using I = TrayMenu::Item;
  const int size = ::GetSystemMetricsForDpi(SM_CXSMICON, 96);
  for (I item : {I::kOptions, I::kAbout, I::kWebsite, I::kExit}) {
    const int which = static_cast<int>(item);
    HBITMAP bmp = menu.Image(item);
    ASSERT_NE(bmp, nullptr) << which;
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns a
    // smaller size, and bmBits could not be read below.
    ASSERT_EQ(::GetObjectW(bmp, sizeof(ds), &ds), static_cast<int>(sizeof(ds))) << "a DIB section";
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmWidth, size);
    EXPECT_EQ(ds.dsBm.bmHeight, size);
    // Rows of 32-bit pixels have no padding, so the picture can be walked as one array.
    // rgbReserved holds the alpha.
    const auto* px = static_cast<const RGBQUAD*>(ds.dsBm.bmBits);
    int opaque = 0;
    int clear = 0;
    for (int i = 0; i < size * size; ++i) {
      // Premultiplied means no colour exceeds its alpha: red 200 at alpha 128 is stored as about
      // 100, and a stored 200 would fail here.
      EXPECT_LE(px[i].rgbRed, px[i].rgbReserved);
      EXPECT_LE(px[i].rgbGreen, px[i].rgbReserved);
      EXPECT_LE(px[i].rgbBlue, px[i].rgbReserved);
      opaque += px[i].rgbReserved == 255;
      clear += px[i].rgbReserved == 0;
    }
    // For a 16 by 16 picture this asks for more than 64 fully opaque pixels out of 256.
    EXPECT_GT(opaque, size * size / 4) << which << ": a picture, not an empty square";
    EXPECT_GT(clear, 0) << which << ": with a transparent surround";
  }
  for (I item : {I::kAutoRun, I::kLanguage, I::kDonate}) {
    EXPECT_EQ(menu.Image(item), nullptr);
  }
  // At 200 % the pictures are drawn for the bigger small-icon size.
  TrayMenu big(192);
  // Zeroed, so a failed GetObject leaves the width 0 and the comparison fails.
  DIBSECTION ds = {};
  ::GetObjectW(big.Image(I::kOptions), sizeof(ds), &ds);
  EXPECT_EQ(ds.dsBm.bmWidth, ::GetSystemMetricsForDpi(SM_CXSMICON, 192));
}

TEST(TrayMenu, OwnerMeasuresAndBlendsThePictures) {
  TrayMenu menu;
  const int size = ::GetSystemMetricsForDpi(SM_CXSMICON, 96);
  LRESULT result = 0;
  // Width and height go in as 0, so the sizes checked below can only come from the handler.
  MEASUREITEMSTRUCT mis = {ODT_MENU, 0, TrayMenu::kCmdExit, 0, 0, 0};
  ASSERT_TRUE(menu.HandleOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis), &result));
  EXPECT_GE(mis.itemWidth, static_cast<UINT>(size));
  EXPECT_EQ(mis.itemHeight, static_cast<UINT>(size));
  // An item without a picture takes the same room, so the captions line up.
  MEASUREITEMSTRUCT blank = {ODT_MENU, 0, TrayMenu::kCmdDonate, 0, 0, 0};
  ASSERT_TRUE(
      menu.HandleOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&blank), &result));
  EXPECT_EQ(blank.itemWidth, mis.itemWidth);
  // 0x7200 is kFirstLanguageCommand. The menu must answer false for it and leave the result to
  // another handler.
  MEASUREITEMSTRUCT other = {ODT_MENU, 0, 0x7200, 0, 0, 0};
  EXPECT_FALSE(
      menu.HandleOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&other), &result))
      << "the language items are not ours";
  EXPECT_FALSE(menu.HandleOwnerMessage(WM_PAINT, 0, 0, &result));

  // Drawn onto a white background: the transparent corners stay white (no black square), the
  // red disc of the Exit picture is drawn.
  BITMAPINFO bi = {};
  // The negative height makes the bitmap top-down, so the first pixel in memory is the top left
  // corner.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP target = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(target, nullptr);
  HGDIOBJ old = ::SelectObject(dc, target);
  RECT all = {0, 0, size, size};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_MENU;
  // Donate goes first, while the target is still plain white: a single changed pixel then proves
  // that something was drawn.
  dis.itemID = TrayMenu::kCmdDonate;
  dis.hDC = dc;
  dis.rcItem = all;
  ASSERT_TRUE(menu.HandleOwnerMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis), &result));
  ::GdiFlush();
  // The pixels are read straight from memory, so GdiFlush has to finish any batched drawing first;
  // the same holds after the Exit picture.
  int touched = 0;
  for (int i = 0; i < size * size; ++i) {
    const RGBQUAD p = static_cast<const RGBQUAD*>(bits)[i];
    touched += p.rgbRed != 255 || p.rgbGreen != 255 || p.rgbBlue != 255;
  }
  EXPECT_EQ(touched, 0) << "the empty picture draws nothing";
  dis.itemID = TrayMenu::kCmdExit;
  dis.hDC = dc;
  dis.rcItem = all;
  ASSERT_TRUE(menu.HandleOwnerMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis), &result));
  ::GdiFlush();
  const auto* px = static_cast<const RGBQUAD*>(bits);
  const RGBQUAD corner = px[0];
  EXPECT_EQ(corner.rgbRed, 255);
  EXPECT_EQ(corner.rgbGreen, 255);
  EXPECT_EQ(corner.rgbBlue, 255);
  int red = 0;
  for (int i = 0; i < size * size; ++i) {
    // Counts clearly red pixels. White fails on its green and blue of 255, so the background adds
    // nothing; at 16 by 16 more than 32 are needed.
    red += px[i].rgbRed > 150 && px[i].rgbGreen < 110 && px[i].rgbBlue < 110;
  }
  EXPECT_GT(red, size * size / 8);
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
}

TEST(TrayMenu, CaptionsAreSettable) {
  TrayMenu menu;
  // pos counts separators too (2, 4 and 8), hence the jumps from 1 to 3, 3 to 5 and 7 to 9.
  const struct {
    TrayMenu::Item item;
    UINT pos;
    const char16_t* text;
  } cases[] = {
      {TrayMenu::Item::kOptions, 0, u"Einstellungen"},
      {TrayMenu::Item::kAutoRun, 1, u"Mit Windows starten"},
      {TrayMenu::Item::kLanguage, 3, u"Sprache"},
      {TrayMenu::Item::kAbout, 5, u"\u00DCber das Programm"},
      {TrayMenu::Item::kWebsite, 6, u"Webseite"},
      {TrayMenu::Item::kDonate, 7, u"Spenden"},
      {TrayMenu::Item::kExit, 9, u"Beenden"},
  };
  for (const auto& c : cases) {
    menu.SetCaption(c.item, c.text);
  }
  // Checked only after every caption is set, so one that overwrites another item's text is caught.
  for (const auto& c : cases) {
    EXPECT_EQ(win32::U16(Caption(menu.Handle(), c.pos)), c.text);
  }
  // The structure is unchanged: the submenu and the pictures stay.
  EXPECT_EQ(Info(menu.Handle(), 3).hSubMenu, menu.LanguageMenu());
  EXPECT_EQ(Info(menu.Handle(), 0).hbmpItem, HBMMENU_CALLBACK);
  EXPECT_EQ(::GetMenuItemCount(menu.Handle()), 10);
}

TEST(TrayMenu, AutoRunMarkShowsWhatItIsGiven) {
  TrayMenu menu;
  EXPECT_FALSE(menu.AutoRunChecked());
  menu.ShowAutoRun(true);
  EXPECT_TRUE(menu.AutoRunChecked());
  // The same value twice must leave the mark on: the call sets the state and does not toggle it.
  menu.ShowAutoRun(true);
  EXPECT_TRUE(menu.AutoRunChecked());
  menu.ShowAutoRun(false);
  EXPECT_FALSE(menu.AutoRunChecked());
}

// Presses keys in the open popup menu from another thread: waits for the menu window, then posts
// the keys to it (they land in the queue of the thread that runs the menu loop).
class MenuKeys {
 public:
  // Create this before ShowAt, which does not return until the menu closes. The keys are copied
  // into the thread, because the constructor's argument is gone once it returns.
  explicit MenuKeys(std::vector<WPARAM> keys)
      : thread_([this, keys] {
          HWND popup = nullptr;
          // Looks up to 500 times, 10 ms apart, so it gives up after about five seconds. #32768 is
          // the system's window class for menus.
          for (int i = 0; i < 500 && popup == nullptr; ++i) {
            popup = ::FindWindowW(L"#32768", nullptr);
            if (popup == nullptr || !::IsWindowVisible(popup)) {
              // A menu window that is not visible yet counts as not found, so the loop goes on and
              // found_ cannot become true for it.
              popup = nullptr;
              ::Sleep(10);
            }
          }
          found_ = popup != nullptr;
          for (WPARAM k : keys) {
            if (popup != nullptr) {
              ::PostMessageW(popup, WM_KEYDOWN, k, 0);
              ::PostMessageW(popup, WM_KEYUP, k, 0xC0000000);
              ::Sleep(20);
            }
          }
        }) {}
  // Destroying a std::thread that is still joinable ends the program, so a test that leaves early
  // must join here.
  ~MenuKeys() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  // Joins first, so the answer is final. Call it after ShowAt has returned; later calls find
  // nothing to join and give the same answer.
  bool Found() {
    if (thread_.joinable()) {
      thread_.join();
    }
    return found_;
  }

 private:
  // Must stay declared before thread_: members are initialised in this order, and the thread
  // writes found_ as soon as it runs.
  std::atomic<bool> found_{false};
  std::thread thread_;
};

class ShownMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // STATIC is a system class, so nothing needs registering; without WS_VISIBLE the owner stays
    // hidden.
    owner_ = ::CreateWindowExW(0, L"STATIC", L"menu owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(owner_); }
  HWND owner_ = nullptr;
};

// The mark belongs to the wish's owner, which shows it anew; the menu does not turn it itself.
TEST_F(ShownMenu, ChoosingStartingWithWindowsReturnsItAndLeavesTheMark) {
  TrayMenu menu;
  menu.ShowAutoRun(true);
  // The first Down selects position 0 (Options), the second position 1 (Starting with Windows);
  // Return chooses it.
  MenuKeys keys({VK_DOWN, VK_DOWN, VK_RETURN});
  const UINT command = menu.ShowAt(owner_, POINT{200, 300});
  ASSERT_TRUE(keys.Found()) << "the menu was shown";
  EXPECT_EQ(command, static_cast<UINT>(TrayMenu::kCmdAutoRun));
  EXPECT_TRUE(menu.AutoRunChecked());
  // The foreground rule's WM_NULL is waiting for the owner.
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, owner_, WM_NULL, WM_NULL, PM_REMOVE));
}

TEST_F(ShownMenu, ExitAndDismiss) {
  TrayMenu menu;
  {
    MenuKeys keys({VK_UP, VK_RETURN});  // from the bottom: Exit
    EXPECT_EQ(menu.ShowAt(owner_, POINT{200, 300}), static_cast<UINT>(TrayMenu::kCmdExit));
    EXPECT_TRUE(keys.Found());
  }
  {
    // The block above has joined its thread, so only this one looks for a menu now. Escape closes
    // it without a choice, which ShowAt reports as 0.
    MenuKeys keys({VK_ESCAPE});
    EXPECT_EQ(menu.ShowAt(owner_, POINT{200, 300}), 0u);
    EXPECT_TRUE(keys.Found());
  }
  EXPECT_FALSE(menu.AutoRunChecked());
}

}  // namespace
}  // namespace quilvex
