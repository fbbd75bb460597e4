#include "win32/Dpi.h"

#include <shellscalingapi.h>

#include "base/DpiScale.h"

namespace quilvex::win32 {

namespace {

template <typename F>
F User32Proc(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

UINT DeviceDpi() {
  HDC dc = ::GetDC(nullptr);
  const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc)
    ::ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT SystemDpi() {
  static const auto fn = User32Proc<GetDpiForSystemFn>("GetDpiForSystem");
  const UINT dpi = fn ? fn() : DeviceDpi();
  return dpi ? dpi : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
  static const auto fn = User32Proc<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = fn && window ? fn(window) : 0;
  return dpi ? dpi : SystemDpi();
}

UINT MonitorDpiAt(POINT pt) {
  static const auto fn = [] {
    HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (fn &&
      SUCCEEDED(fn(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &x, &y)) &&
      y)
    return y;
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto fn = User32Proc<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  if (!fn || !fn(&rect, style, FALSE, exStyle, dpi))
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto fn = User32Proc<MetricsForDpiFn>("GetSystemMetricsForDpi");
  if (fn)
    return fn(index, dpi);
  return ScaleForDpi(::GetSystemMetrics(index), static_cast<int>(dpi),
                     static_cast<int>(SystemDpi()));
}

}  // namespace quilvex::win32
