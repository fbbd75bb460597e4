#pragma once
// Test support: answers message boxes from a second thread, the way a user would, and records
// what they said. A box is found by its class (#32770) and title; its text is the static control
// 0xFFFF; the answer is a BM_CLICK on the button.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace quilvex::e2e {

struct SeenBox {
  std::wstring title;
  std::wstring text;
  bool hasYes = false;
  bool hasNo = false;
  bool hasOk = false;
  bool errorIcon = false;
  bool anyIcon = false;
};

inline std::wstring DialogText(HWND dlg) {
  wchar_t buf[4096] = {};
  ::GetDlgItemTextW(dlg, 0xFFFF, buf, 4096);
  return buf;
}

// Waits (bounded) for a top-level message box with this title, in any process.
inline HWND WaitForBox(const wchar_t* title, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (HWND h = ::FindWindowW(L"#32770", title); h && ::IsWindowVisible(h))
      return h;
    ::Sleep(10);
  }
  return nullptr;
}

// The colour pixels of an icon (an icon of another process is compared by its picture, as its
// handle differs from the one this process loads).
inline std::vector<unsigned char> IconPixels(HICON icon) {
  std::vector<unsigned char> bits;
  ICONINFO ii{};
  if (!icon || !::GetIconInfo(icon, &ii))
    return bits;
  HBITMAP bm = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
  BITMAP info{};
  ::GetObjectW(bm, sizeof info, &info);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = info.bmWidth;
  bi.bmiHeader.biHeight = info.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bits.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
  HDC dc = ::GetDC(nullptr);
  ::GetDIBits(dc, bm, 0, static_cast<UINT>(info.bmHeight), bits.data(), &bi, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, dc);
  if (ii.hbmColor)
    ::DeleteObject(ii.hbmColor);
  if (ii.hbmMask)
    ::DeleteObject(ii.hbmMask);
  return bits;
}

// The box's icon: a static control with SS_ICON (its id differs between Windows and Wine).
inline HWND IconControl(HWND dlg) {
  struct Find {
    static BOOL CALLBACK Child(HWND child, LPARAM lp) {
      if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        wchar_t cls[32] = {};
        ::GetClassNameW(child, cls, 32);
        if (lstrcmpiW(cls, L"Static") == 0) {
          *reinterpret_cast<HWND*>(lp) = child;
          return FALSE;
        }
      }
      return TRUE;
    }
  };
  HWND found = nullptr;
  ::EnumChildWindows(dlg, &Find::Child, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The pixels of a screen rectangle, 32 bits each.
inline std::vector<unsigned char> ScreenPixels(HDC source, int x, int y, int w, int h) {
  HDC dc = ::CreateCompatibleDC(source);
  HBITMAP bm = ::CreateCompatibleBitmap(source, w, h);
  HGDIOBJ old = ::SelectObject(dc, bm);
  ::BitBlt(dc, 0, 0, w, h, source, x, y, SRCCOPY);
  ::SelectObject(dc, old);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<unsigned char> bits(static_cast<size_t>(w) * h * 4);
  ::GetDIBits(dc, bm, 0, static_cast<UINT>(h), bits.data(), &bi, DIB_RGB_COLORS);
  ::DeleteObject(bm);
  ::DeleteDC(dc);
  return bits;
}

// Whether a box of any process shows the system icon `id` (IDI_HAND, ...), as it stands on the
// screen: the icon control's pixels against the icon drawn here, as the control draws it
// (stretched over its client area), onto the background the control shows in its corner. The box
// must be painted and uncovered. (The icon handle of another process says nothing here: it
// cannot be read from this one.)
inline bool ShowsSystemIcon(HWND dlg, LPCWSTR id) {
  HWND control = IconControl(dlg);
  RECT rc{};
  if (!control || !::GetClientRect(control, &rc) || rc.right <= 0 || rc.bottom <= 0)
    return false;
  POINT origin{0, 0};
  ::ClientToScreen(control, &origin);
  const int w = rc.right, h = rc.bottom;
  HDC screen = ::GetDC(nullptr);
  const std::vector<unsigned char> shown = ScreenPixels(screen, origin.x, origin.y, w, h);
  const COLORREF background = ::GetPixel(screen, origin.x, origin.y);
  // The icon drawn here on that background, into a bitmap of its own.
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bm = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(dc, bm);
  HBRUSH brush = ::CreateSolidBrush(background);
  ::FillRect(dc, &rc, brush);
  ::DeleteObject(brush);
  ::DrawIconEx(dc, 0, 0, ::LoadIconW(nullptr, id), w, h, 0, nullptr, DI_NORMAL);
  const std::vector<unsigned char> drawn = ScreenPixels(dc, 0, 0, w, h);
  ::SelectObject(dc, old);
  ::DeleteObject(bm);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // Colour channels may differ by a rounding step; the alpha byte of a screen copy means nothing.
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i % 4 != 3 && std::abs(static_cast<int>(shown[i]) - static_cast<int>(drawn[i])) > 4)
      return false;
  }
  return true;
}

inline SeenBox Describe(HWND dlg) {
  SeenBox s;
  wchar_t title[512] = {};
  ::GetWindowTextW(dlg, title, 512);
  s.title = title;
  s.text = DialogText(dlg);
  s.hasYes = ::GetDlgItem(dlg, IDYES) != nullptr;
  s.hasNo = ::GetDlgItem(dlg, IDNO) != nullptr;
  s.hasOk = ::GetDlgItem(dlg, IDOK) != nullptr || ::GetDlgItem(dlg, IDCANCEL) != nullptr;
  // The error icon is the system's IDI_HAND.
  HWND control = IconControl(dlg);
  HICON shown =
      control ? reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0)) : nullptr;
  s.errorIcon = shown && (shown == ::LoadIconW(nullptr, IDI_HAND) ||
                          IconPixels(shown) == IconPixels(::LoadIconW(nullptr, IDI_HAND)));
  s.anyIcon = shown != nullptr;
  return s;
}

inline void Press(HWND dlg, int button) {
  HWND b = ::GetDlgItem(dlg, button);
  if (!b && button == IDOK)
    b = ::GetDlgItem(dlg, IDCANCEL);  // a box with one OK button gives it IDOK or IDCANCEL
  if (b)
    ::PostMessageW(b, BM_CLICK, 0, 0);
  else
    ::PostMessageW(dlg, WM_COMMAND, button, 0);
}

// Answers the next box with the given title from a background thread.
class BoxAnswerer {
 public:
  BoxAnswerer(const wchar_t* title, int button, int timeoutMs = 5000)
      : title_(title), button_(button) {
    thread_ = std::thread([this, timeoutMs] {
      if (HWND h = WaitForBox(title_.c_str(), timeoutMs)) {
        seen_ = Describe(h);
        Press(h, button_);
        answered_ = true;
      }
    });
  }
  ~BoxAnswerer() { Join(); }
  void Join() {
    if (thread_.joinable())
      thread_.join();
  }
  bool Answered() {
    Join();
    return answered_;
  }
  const SeenBox& Seen() {
    Join();
    return seen_;
  }

 private:
  std::wstring title_;
  int button_;
  std::thread thread_;
  std::atomic<bool> answered_{false};
  SeenBox seen_;
};

}  // namespace quilvex::e2e
