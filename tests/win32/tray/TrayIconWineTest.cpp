// The notification-area icon through the real Shell_NotifyIconW of the desktop's taskbar.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "res/IconIds.h"
#include "ui/ControlIds.h"
#include "ui/TrayController_win.h"
#include "ui/TrayIcon_win.h"

namespace quilvex {
namespace {

constexpr UINT kCallback = WM_APP + 7;

// A hidden top-level window like the program's main window.
class OwnerWindow {
 public:
  OwnerWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuilvexTrayTestOwner";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"tray test", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                              100, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~OwnerWindow() { ::DestroyWindow(hwnd_); }
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Whether the shell knows an icon of this window: a modification succeeds only then.
bool IconPresent(HWND owner) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = owner;
  data.uID = 1;
  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"probe");
  return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TEST(TrayIcon, AddedShownAndRemoved) {
  OwnerWindow owner;
  ASSERT_NE(owner.Handle(), nullptr);
  {
    TrayIcon icon(owner.Handle(), kCallback, IDI_APP);
    ASSERT_NE(icon.Icon(), nullptr) << "the icon resource loads";
    EXPECT_FALSE(IconPresent(owner.Handle()));
    ASSERT_TRUE(icon.Add());
    EXPECT_TRUE(icon.IsAdded());
    EXPECT_TRUE(IconPresent(owner.Handle()));

    // Texts longer than the shell's fields are cut, not refused.
    icon.SetTip(std::u16string(300, u'T'));
    icon.SetBalloon(std::u16string(100, u'B'), std::u16string(400, u'b'));
    EXPECT_TRUE(icon.ShowBalloonHint());
    icon.SetBalloon(u"TQ Quilvex", u"Double-click on the program icon.");
    EXPECT_TRUE(icon.ShowBalloonHint());

    icon.Remove();
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(IconPresent(owner.Handle()));
    EXPECT_FALSE(icon.ShowBalloonHint()) << "no balloon without an icon";

    ASSERT_TRUE(icon.Add());
  }
  // The destructor removes it.
  EXPECT_FALSE(IconPresent(owner.Handle()));
}

TEST(TrayIcon, SmallIconSizeForTheWindowsDpi) {
  OwnerWindow owner;
  TrayIcon icon(owner.Handle(), kCallback, IDI_APP);
  ICONINFO info = {};
  ASSERT_TRUE(::GetIconInfo(icon.Icon(), &info));
  BITMAP bm = {};
  ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
  const UINT dpi = ::GetDpiForWindow(owner.Handle()) ? ::GetDpiForWindow(owner.Handle()) : 96;
  EXPECT_EQ(bm.bmWidth, ::GetSystemMetricsForDpi(SM_CXSMICON, dpi));
  EXPECT_EQ(bm.bmBitsPixel, 32) << "the 32-bit picture with alpha is chosen";
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

TEST(TrayIcon, AddedAgainWhenTheTaskbarRestarts) {
  OwnerWindow owner;
  TrayIcon icon(owner.Handle(), kCallback, IDI_APP);
  const UINT taskbarCreated = TrayIcon::TaskbarCreatedMessage();
  ASSERT_NE(taskbarCreated, 0u);
  EXPECT_FALSE(icon.HandleTaskbarCreated(WM_TIMER));
  // Not shown yet: the message is recognised, nothing is added.
  EXPECT_TRUE(icon.HandleTaskbarCreated(taskbarCreated));
  EXPECT_FALSE(IconPresent(owner.Handle()));

  ASSERT_TRUE(icon.Add());
  // A restarted taskbar has lost the icon; the broadcast adds it again.
  NOTIFYICONDATAW gone = {};
  gone.cbSize = sizeof(gone);
  gone.hWnd = owner.Handle();
  gone.uID = 1;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &gone));
  EXPECT_FALSE(IconPresent(owner.Handle()));
  EXPECT_TRUE(icon.HandleTaskbarCreated(taskbarCreated));
  EXPECT_TRUE(icon.IsAdded());
  EXPECT_TRUE(IconPresent(owner.Handle()));
  // A second broadcast while the icon is still there keeps one icon.
  EXPECT_TRUE(icon.HandleTaskbarCreated(taskbarCreated));
  EXPECT_TRUE(icon.IsAdded());
  icon.Remove();
  EXPECT_FALSE(IconPresent(owner.Handle()));
}

TEST(TrayIcon, DecodesTheMouseCallback) {
  TrayIcon icon(nullptr, kCallback, IDI_APP);
  using E = TrayIcon::Event;
  const struct {
    UINT message;
    E event;
  } sequence[] = {
      {WM_MOUSEMOVE, E::kNone},
      {WM_LBUTTONDOWN, E::kNone},
      {WM_LBUTTONUP, E::kNone},  // a single click does nothing
      {WM_LBUTTONDBLCLK, E::kDoubleClick},
      {WM_LBUTTONUP, E::kNone},
      {WM_MBUTTONDBLCLK, E::kDoubleClick},
      {WM_RBUTTONDBLCLK, E::kDoubleClick},
      {WM_RBUTTONDOWN, E::kNone},
      {WM_RBUTTONUP, E::kMenu},
      {WM_CONTEXTMENU, E::kNone},  // the same right click: one menu only
      {WM_CONTEXTMENU, E::kMenu},  // from the keyboard
      {WM_RBUTTONUP, E::kMenu},
      {WM_MOUSEMOVE, E::kNone},
      {WM_CONTEXTMENU, E::kNone},
      {NIN_BALLOONUSERCLICK, E::kBalloonClick},
      {NIN_BALLOONTIMEOUT, E::kNone},  // a balloon gone by itself
      {NIN_BALLOONHIDE, E::kNone},
      {NIN_SELECT, E::kNone},
  };
  int step = 0;
  for (const auto& s : sequence) {
    EXPECT_EQ(icon.DecodeCallback(static_cast<LPARAM>(s.message)), s.event) << "step " << step;
    ++step;
  }
  // The version-4 layout (message in the low word, icon ID in the high word) decodes alike.
  EXPECT_EQ(icon.DecodeCallback(MAKELPARAM(WM_LBUTTONDBLCLK, 1)), E::kDoubleClick);
  EXPECT_EQ(icon.DecodeCallback(MAKELPARAM(NIN_BALLOONUSERCLICK, 1)), E::kBalloonClick);
}

// The controller over a real icon: a click on the balloon opens the settings window when the
// balloon is the first start's, and only once; a warning balloon's click only dismisses it.
TEST(TrayController, AClickOnTheFirstStartsBalloonOpensTheSettings) {
  OwnerWindow owner;
  ASSERT_NE(owner.Handle(), nullptr);
  int opened = 0;
  TrayController tray(TrayController::Events{
      .openSettings = [&] { ++opened; },
      .switchAutoRun = [] {},
      .chooseLanguage = [](std::int32_t) {},
      .showAbout = [] {},
      .openWebsite = [] {},
      .openDonatePage = [] {},
      .exit = [] {},
  });
  tray.Create(owner.Handle(), 96, u"TQ Quilvex", u"TQ Quilvex", u"Double-click on the icon.");
  auto callback = [&](UINT message) {
    EXPECT_TRUE(
        tray.HandleMessage(control_ids::kTrayCallbackMessage, 1, static_cast<LPARAM>(message)));
  };
  struct Step {
    const char* what;
    std::function<void()> before;
    UINT message;
    int opened;  // the openings so far
  };
  const Step steps[] = {
      {"no balloon shown yet", [] {}, NIN_BALLOONUSERCLICK, 0},
      {"the first start's balloon", [&] { tray.ShowFirstStartBalloon(); }, NIN_BALLOONUSERCLICK, 1},
      {"clicked again: no balloon any more", [] {}, NIN_BALLOONUSERCLICK, 1},
      {"gone by itself, then clicked in the notification centre",
       [&] {
         tray.ShowFirstStartBalloon();
         callback(NIN_BALLOONTIMEOUT);
       },
       NIN_BALLOONUSERCLICK, 2},
      {"replaced by a warning balloon",
       [&] {
         tray.ShowFirstStartBalloon();
         tray.ShowWarningBalloon(u"Another window came to the front",
                                 u"The text is on the clipboard.");
       },
       NIN_BALLOONUSERCLICK, 2},
      {"a double-click opens as ever", [] {}, WM_LBUTTONDBLCLK, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.before();
    callback(s.message);
    EXPECT_EQ(opened, s.opened);
  }
  tray.Remove();
}

}  // namespace
}  // namespace quilvex
