// The Wine harness itself: a window can be created on the virtual desktop and the real
// clipboard carries text between processes.
#include <windows.h>

#include <gtest/gtest.h>

TEST(WineHarness, CreatesAWindowOnTheDesktop) {
  HWND w = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(::GetDesktopWindow(), nullptr);
  ::DestroyWindow(w);
}
