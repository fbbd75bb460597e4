/*
 * Prefers user32's per-density functions and falls back to system-wide calls. Each lookup result
 * is kept in a static, so it is made once. For the density itself, WindowDpi falls back to
 * SystemDpi, then DeviceDpi, then kDefaultDpi, so zero is never returned.
 */
#include "win32/Dpi.h"

#include "base/DpiScale.h"
#include "win32/Handles.h"
#include "win32/SystemLibrary.h"

namespace quilvex::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);

UINT DeviceDpi() {
  const UniqueWindowDC dc(nullptr);
  const int dpi = dc ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT SystemDpi() {
  static const auto fn = LoadedModuleProc<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
  const UINT dpi = fn ? fn() : DeviceDpi();
  return dpi ? dpi : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
  static const auto fn = LoadedModuleProc<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  // A null window or a zero answer both lead to the system density.
  const UINT dpi = fn && window ? fn(window) : 0;
  return dpi ? dpi : SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto fn =
      LoadedModuleProc<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  // FALSE means the window has no menu bar to allow for.
  if (!fn || !fn(&rect, style, FALSE, exStyle, dpi))
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto fn = LoadedModuleProc<MetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  if (fn)
    return fn(index, dpi);
  // GetSystemMetrics answers for the system density: 16 pixels at 96 become 24 at 144.
  return ScaleForDpi(::GetSystemMetrics(index), static_cast<int>(dpi),
                     static_cast<int>(SystemDpi()));
}

}  // namespace quilvex::win32
