#pragma once
// Test support: answers message boxes from a second thread, the way a user would, and records
// what they said. A box is found by its class (#32770) and title; its text is the static control
// 0xFFFF; the answer is a BM_CLICK on the button.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quilvex::testing {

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

inline SeenBox Describe(HWND dlg) {
  SeenBox s;
  wchar_t title[512] = {};
  ::GetWindowTextW(dlg, title, 512);
  s.title = title;
  s.text = DialogText(dlg);
  s.hasYes = ::GetDlgItem(dlg, IDYES) != nullptr;
  s.hasNo = ::GetDlgItem(dlg, IDNO) != nullptr;
  s.hasOk = ::GetDlgItem(dlg, IDOK) != nullptr || ::GetDlgItem(dlg, IDCANCEL) != nullptr;
  // The icon is a static control with SS_ICON (its id differs between Windows and Wine); the
  // error icon is the system's IDI_HAND.
  struct Find {
    static BOOL CALLBACK Child(HWND child, LPARAM lp) {
      if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        wchar_t cls[32] = {};
        ::GetClassNameW(child, cls, 32);
        if (lstrcmpiW(cls, L"Static") == 0) {
          *reinterpret_cast<HICON*>(lp) =
              reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
          return FALSE;
        }
      }
      return TRUE;
    }
  };
  HICON shown = nullptr;
  ::EnumChildWindows(dlg, &Find::Child, reinterpret_cast<LPARAM>(&shown));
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

}  // namespace quilvex::testing
