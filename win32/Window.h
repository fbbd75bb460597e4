#pragma once
// The window base class: one static window procedure for every window class of the program. It
// finds the object through GWLP_USERDATA, set on WM_NCCREATE from the creation parameter, and
// calls its one HandleMessage member. No exception crosses the system's frames: whatever escapes
// HandleMessage is shown by the default error display and the message counts as handled.

#include <windows.h>

#include <string>

namespace quilvex::win32 {

// Makes a visible child control of class `cls` in `parent`, with the control ID `id`, at
// (x, y, width, height). Throws Error when it cannot be made.
HWND CreateChild(DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD style,
                 HWND parent, int id, int x = 0, int y = 0, int width = 0, int height = 0);

// Paints a window's client area in the dialog face colour: the inside of a group box that a
// clipping parent leaves to it (its WM_ERASEBKGND; returns the message's answer).
LRESULT EraseWithFaceColour(HWND window, WPARAM dc);

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const noexcept { return hwnd_; }

  // Registers a class whose procedure is the base class's; returns false only on a real
  // failure (a class registered before is fine).
  static bool RegisterWindowClass(const wchar_t* className, UINT style, HBRUSH background,
                                  HICON icon = nullptr, HICON smallIcon = nullptr);

 protected:
  // Creates the window with this object as its handler. Throws Error on failure.
  HWND CreateWindowFor(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                       int x, int y, int width, int height, HWND parent, HMENU menuOrId);

  // The object's messages; the default implementation calls DefWindowProcW.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  // Destroys the window now (the destructor does it too).
  void DestroyNow() noexcept;

 private:
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

}  // namespace quilvex::win32
