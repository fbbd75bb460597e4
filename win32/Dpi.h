#pragma once
// Per-monitor DPI: the density a window is shown at, and the window-frame arithmetic for it.
// The calls of Windows 10 are looked up at run time, so the program still starts on older
// systems, where the system-wide density is used.

#include <windows.h>

namespace quilvex::win32 {

inline constexpr UINT kDefaultDpi = 96;

// The density of the monitor the window is on (system density where per-monitor is unknown).
UINT WindowDpi(HWND window);

// The density of the primary monitor / the system.
UINT SystemDpi();

// AdjustWindowRectEx for a density.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// GetSystemMetrics for a density.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace quilvex::win32
