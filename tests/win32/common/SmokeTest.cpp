// The Wine harness itself: the session's virtual desktop (its size, its density, its taskbar),
// a window that really is on it, and the real clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WineHarness, TheSessionsVirtualDesktopWithItsTaskbar) {
  RECT desktop{};
  ASSERT_TRUE(::GetWindowRect(::GetDesktopWindow(), &desktop));
  EXPECT_EQ(desktop.right - desktop.left, 1024);  // scripts/wine-session.sh asks for 1024x768
  EXPECT_EQ(desktop.bottom - desktop.top, 768);
  HDC dc = ::GetDC(nullptr);
  EXPECT_EQ(::GetDeviceCaps(dc, LOGPIXELSY), 96);  // pinned by the session
  ::ReleaseDC(nullptr, dc);
  EXPECT_NE(::FindWindowW(L"Shell_TrayWnd", nullptr), nullptr) << "no taskbar";
}

TEST(WineHarness, AWindowShownIsOnTheDesktopWhereItWasPut) {
  // (Not a STATIC control: it lets hit tests through to what lies below.)
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuilvexHarnessProbe";
  ::RegisterClassW(&wc);
  HWND w = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"probe", WS_POPUP, 200, 150, 40, 30,
                             nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(w, nullptr);
  ::ShowWindow(w, SW_SHOWNORMAL);
  ::UpdateWindow(w);
  EXPECT_TRUE(::IsWindowVisible(w));
  // The display shows it a moment later: until then the point may still find what was there.
  HWND atPoint = nullptr;
  for (int i = 0; i < 200 && (atPoint = ::WindowFromPoint(POINT{220, 165})) != w; ++i) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&msg);
    ::Sleep(10);
  }
  EXPECT_EQ(atPoint, w);
  RECT rc{};
  ::GetWindowRect(w, &rc);
  EXPECT_EQ(rc.left, 200);
  EXPECT_EQ(rc.top, 150);
  ::DestroyWindow(w);
  EXPECT_NE(::WindowFromPoint(POINT{220, 165}), w);
}

TEST(WineHarness, TheClipboardKeepsText) {
  const std::wstring text = L"harness \u00E4\u20AC";
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ASSERT_TRUE(::EmptyClipboard());
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(block, nullptr);
  std::memcpy(::GlobalLock(block), text.c_str(), bytes);
  ::GlobalUnlock(block);
  EXPECT_NE(::SetClipboardData(CF_UNICODETEXT, block), nullptr);
  ::CloseClipboard();

  ASSERT_TRUE(::OpenClipboard(nullptr));
  std::wstring read;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    read = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  EXPECT_EQ(read, text);
}
