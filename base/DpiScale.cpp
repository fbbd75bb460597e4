/*
 * Scales lengths between densities, multiplying in 64 bits so that two ints cannot overflow.
 */
#include "base/DpiScale.h"

#include <cstdint>

namespace quilvex {

int ScaleForDpi(int value, int toDpi, int fromDpi) {
  if (fromDpi <= 0)
    return value;
  const std::int64_t product = static_cast<std::int64_t>(value) * toDpi;
  const std::int64_t half = fromDpi / 2;
  // Division truncates toward zero, so half takes the product's sign: -2 at 120 gives (-240 - 48)
  // / 96 = -3.
  const std::int64_t q = product >= 0 ? (product + half) / fromDpi : (product - half) / fromDpi;
  return static_cast<int>(q);
}

int FontHeightForDpi(int designHeight, int dpi) {
  return ScaleForDpi(designHeight, dpi);
}

int RescaleScrollPosition(int position, int oldDpi, int newDpi) {
  if (position <= 0)
    return 0;
  return ScaleForDpi(position, newDpi, oldDpi);
}

}  // namespace quilvex
