/*
 * Creates windows and child controls and ties each window to the C++ object that handles its
 * messages. Creation passes the object's address to the system, and the static procedure stores it
 * in the window, so later messages reach the object's virtual handler. The link and hwnd_ last
 * from WM_NCCREATE to WM_NCDESTROY, or until DestroyNow clears hwnd_. A class must be registered
 * here before a window of it is created.
 */
#include "win32/Window.h"

#include "base/Error.h"
#include "win32/MessageBox.h"
#include "win32/Text.h"

namespace quilvex::win32 {

HWND CreateChild(DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD style,
                 HWND parent, int id, int x, int y, int width, int height) {
  // For a WS_CHILD window the menu argument carries the control ID, hence the cast.
  HWND h = ::CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, x, y, width,
                             height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (!h)
    throw Error(u"Cannot create control: " + SystemErrorText(::GetLastError()));
  return h;
}

LRESULT EraseWithFaceColour(HWND window, WPARAM dc) {
  // The brush belongs to the system and must not be deleted. Returning 1 tells Windows the
  // background is already erased.
  RECT rc{};
  ::GetClientRect(window, &rc);
  ::FillRect(reinterpret_cast<HDC>(dc), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

Window::~Window() {
  // By now the derived part is gone, so the destruction messages reach only Window::HandleMessage.
  // A derived class that handles WM_DESTROY itself must call DestroyNow in its own destructor.
  DestroyNow();
}

void Window::DestroyNow() noexcept {
  if (hwnd_) {
    HWND h = hwnd_;
    ::DestroyWindow(h);  // WM_NCDESTROY clears hwnd_ and the back pointer
    hwnd_ = nullptr;
  }
}

bool Window::RegisterWindowClass(const wchar_t* className, UINT style, HBRUSH background,
                                 HICON icon, HICON smallIcon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = &Window::StaticProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  wc.hIcon = icon;
  wc.hIconSm = smallIcon;
  if (::RegisterClassExW(&wc))
    return true;
  // When the name is already registered, the first registration's style, brush and icons stay in
  // force.
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND Window::CreateWindowFor(DWORD exStyle, const wchar_t* className, const wchar_t* title,
                             DWORD style, int x, int y, int width, int height, HWND parent,
                             HMENU menuOrId) {
  // HandleMessage already runs during this call, so the object must be ready for messages before
  // it.
  HWND h = ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent,
                             menuOrId, ::GetModuleHandleW(nullptr), this);
  if (!h)
    throw Error(u"Cannot create window: " + SystemErrorText(::GetLastError()));
  return h;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    self = static_cast<Window*>(cs->lpCreateParams);
    if (self) {
      // Set before the handler runs, because Default passes hwnd_ on.
      self->hwnd_ = hwnd;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet.
  if (!self)
    return ::DefWindowProcW(hwnd, message, wParam, lParam);

  LRESULT result = 0;
  bool handled = false;
  // After an exception handled stays false and result stays 0.
  Guarded([&] {
    result = self->HandleMessage(message, wParam, lParam);
    handled = true;
  });
  // Unlinked only after the handler, which still needs hwnd_ for Default.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  // A failed WM_NCCREATE would abort the creation; after an error the window still exists.
  if (!handled && message == WM_NCCREATE)
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return result;
}

}  // namespace quilvex::win32
