#pragma once
// Scaling arithmetic for per-monitor DPI. The window's geometry is designed in pixels at 96 dots
// per inch; on a denser monitor every length is scaled by dpi / 96, rounded to the nearest pixel
// (halves away from zero, as MulDiv rounds).

namespace quilvex {

inline constexpr int kDesignDpi = 96;

// value * toDpi / fromDpi, rounded to nearest; fromDpi <= 0 leaves the value as it is.
int ScaleForDpi(int value, int toDpi, int fromDpi = kDesignDpi);

// The font height (negative: character height, as LOGFONT takes it) of a design height.
int FontHeightForDpi(int designHeight, int dpi);

// The scroll position that shows the same content after a change of density.
int RescaleScrollPosition(int position, int oldDpi, int newDpi);

}  // namespace quilvex
