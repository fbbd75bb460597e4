#pragma once
// Move-only owners of Win32 handles, like unique_ptr with a deleter: each releases its handle
// with the one call that matches how it was obtained.

#include <windows.h>
#include "win32/CommonControls.h"

#include <cstring>
#include <utility>

namespace quilvex::win32 {

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Type handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other)
      Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Type Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

  // Gives up ownership without closing.
  Type Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }

  void Reset(Type handle = Traits::Invalid()) noexcept {
    const Type old = std::exchange(handle_, handle);
    if (old != Traits::Invalid())
      Traits::Close(old);
  }

 private:
  Type handle_ = Traits::Invalid();
};

namespace traits {
struct Window {
  using Type = HWND;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DestroyWindow(h); }
};
struct Menu {
  using Type = HMENU;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DestroyMenu(h); }
};
struct Icon {
  using Type = HICON;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DestroyIcon(h); }
};
struct Font {
  using Type = HFONT;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteObject(h); }
};
struct Bitmap {
  using Type = HBITMAP;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteObject(h); }
};
struct ImageList {
  using Type = HIMAGELIST;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { DestroyImageList(h); }
};
// Kernel objects that CreateXxx returns as NULL on failure (mutex, process, thread, event).
struct Kernel {
  using Type = HANDLE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::CloseHandle(h); }
};
struct RegKey {
  using Type = HKEY;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::RegCloseKey(h); }
};
// Files and the find handles of a folder listing, which report failure as INVALID_HANDLE_VALUE.
struct File {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::CloseHandle(h); }
};
struct Find {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::FindClose(h); }
};
// A folder's change notification (FindFirstChangeNotificationW).
struct ChangeNotification {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::FindCloseChangeNotification(h); }
};
// Movable global memory (GlobalAlloc), the form in which the clipboard takes and gives its data.
struct GlobalMemory {
  using Type = HGLOBAL;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::GlobalFree(h); }
};
struct EnhMetafile {
  using Type = HENHMETAFILE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteEnhMetaFile(h); }
};
// A hook procedure put into a hook chain (SetWindowsHookExW).
struct Hook {
  using Type = HHOOK;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::UnhookWindowsHookEx(h); }
};
// A device context made with CreateCompatibleDC.
struct MemoryDC {
  using Type = HDC;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteDC(h); }
};
}  // namespace traits

using UniqueWindow = UniqueHandle<traits::Window>;
using UniqueMenu = UniqueHandle<traits::Menu>;
using UniqueIcon = UniqueHandle<traits::Icon>;
using UniqueFont = UniqueHandle<traits::Font>;
using UniqueBitmap = UniqueHandle<traits::Bitmap>;
using UniqueImageList = UniqueHandle<traits::ImageList>;
using UniqueKernelHandle = UniqueHandle<traits::Kernel>;
using UniqueMutex = UniqueHandle<traits::Kernel>;
using UniqueRegKey = UniqueHandle<traits::RegKey>;
using UniqueFile = UniqueHandle<traits::File>;
using UniqueFind = UniqueHandle<traits::Find>;
using UniqueChangeNotification = UniqueHandle<traits::ChangeNotification>;
using UniqueMemoryDC = UniqueHandle<traits::MemoryDC>;
using UniqueGlobal = UniqueHandle<traits::GlobalMemory>;
using UniqueEnhMetafile = UniqueHandle<traits::EnhMetafile>;
using UniqueHook = UniqueHandle<traits::Hook>;

// The clipboard opened by this thread, closed when the owner goes. OpenClipboardFor tries again
// in `stepMs` steps for up to `waitMs` (other programs hold the clipboard open for a moment all
// the time); an owner that is empty after it did not open it, and GetLastError says why.
class ClipboardOpening {
 public:
  ClipboardOpening() noexcept = default;
  ~ClipboardOpening() { Close(); }
  ClipboardOpening(ClipboardOpening&& other) noexcept : open_(std::exchange(other.open_, false)) {}
  ClipboardOpening& operator=(ClipboardOpening&& other) noexcept {
    if (this != &other) {
      Close();
      open_ = std::exchange(other.open_, false);
    }
    return *this;
  }
  ClipboardOpening(const ClipboardOpening&) = delete;
  ClipboardOpening& operator=(const ClipboardOpening&) = delete;

  static ClipboardOpening Open(HWND owner, DWORD waitMs = 0, DWORD stepMs = 10) noexcept {
    ClipboardOpening opening;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
      if (::OpenClipboard(owner)) {
        opening.open_ = true;
        return opening;
      }
      const DWORD error = ::GetLastError();
      if (::GetTickCount64() - start >= waitMs) {
        ::SetLastError(error);
        return opening;
      }
      ::Sleep(stepMs);
    }
  }

  explicit operator bool() const noexcept { return open_; }
  void Close() noexcept {
    if (std::exchange(open_, false))
      ::CloseClipboard();
  }

 private:
  bool open_ = false;
};

// Global memory holding a copy of `size` bytes; empty when it cannot be had.
inline UniqueGlobal GlobalCopy(const void* bytes, SIZE_T size) noexcept {
  // GlobalAlloc of 0 bytes gives a discarded block, which the clipboard refuses.
  UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size != 0 ? size : 1));
  if (!block)
    return block;
  void* memory = ::GlobalLock(block.Get());
  if (!memory)
    return UniqueGlobal();
  if (size != 0)
    std::memcpy(memory, bytes, size);
  ::GlobalUnlock(block.Get());
  return block;
}

// A window's device context (GetDC; the screen's for no window), given back with ReleaseDC.
class UniqueWindowDC {
 public:
  explicit UniqueWindowDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  ~UniqueWindowDC() { Reset(); }
  UniqueWindowDC(UniqueWindowDC&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  UniqueWindowDC& operator=(UniqueWindowDC&& other) noexcept {
    if (this != &other) {
      Reset();
      window_ = other.window_;
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  UniqueWindowDC(const UniqueWindowDC&) = delete;
  UniqueWindowDC& operator=(const UniqueWindowDC&) = delete;

  HDC Get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }
  void Reset() noexcept {
    if (dc_)
      ::ReleaseDC(window_, std::exchange(dc_, nullptr));
  }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// Selects a GDI object into a device context for a scope, and the one it replaced back after.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, old_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace quilvex::win32
