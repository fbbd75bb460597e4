// The density arithmetic: what every length of the window becomes on another monitor.
#include "base/DpiScale.h"

#include <gtest/gtest.h>

namespace quilvex {
namespace {

struct ScaleCase {
  int value, toDpi, fromDpi, expected;
};

TEST(ScaleForDpi, RoundsToNearestWithHalvesAwayFromZero) {
  const ScaleCase cases[] = {
      {659, 96, 96, 659},   // the design density changes nothing
      {659, 144, 96, 989},  // 988.5 rounds up
      {43, 144, 96, 65},    // 64.5 rounds up
      {57, 120, 96, 71},    // 71.25
      {11, 120, 96, 14},    // 13.75
      {-11, 144, 96, -17},  // font heights are negative: -16.5 rounds away from zero
      {-11, 120, 96, -14},  // -13.75
      {0, 192, 96, 0},     {4357, 192, 96, 8714}, {989, 96, 144, 659},  // and back
      {100, 96, 0, 100},  // an unknown source density leaves the value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleForDpi(c.value, c.toDpi, c.fromDpi), c.expected)
        << c.value << " " << c.toDpi << "/" << c.fromDpi;
  }
}

TEST(ScaleForDpi, DoesNotOverflowWhereTheProductLeaves32Bits) {
  // Lengths whose product with the density passes 2^31 although the result fits: the
  // multiplication must be made in 64 bits.
  const ScaleCase cases[] = {
      {10'000'000, 480, 96, 50'000'000},       // 4.8e9 before the division
      {-10'000'000, 480, 96, -50'000'000},     // and negative
      {400'000'000, 96, 480, 80'000'000},      // 3.84e10, scaled down
      {2'147'483'647, 96, 96, 2'147'483'647},  // the largest int at the design density
  };
  for (const auto& c : cases) {
    ASSERT_GT(static_cast<long long>(c.value < 0 ? -c.value : c.value) * c.toDpi, 1LL << 31);
    EXPECT_EQ(ScaleForDpi(c.value, c.toDpi, c.fromDpi), c.expected)
        << c.value << " " << c.toDpi << "/" << c.fromDpi;
  }
}

TEST(FontHeightForDpi, ScalesTheDesignHeight) {
  EXPECT_EQ(FontHeightForDpi(-11, 96), -11);
  EXPECT_EQ(FontHeightForDpi(-11, 144), -17);
  EXPECT_EQ(FontHeightForDpi(-11, 192), -22);
}

TEST(RescaleScrollPosition, KeepsTheSameContentInView) {
  EXPECT_EQ(RescaleScrollPosition(0, 96, 144), 0);
  EXPECT_EQ(RescaleScrollPosition(-5, 96, 144), 0);
  EXPECT_EQ(RescaleScrollPosition(430, 96, 144), 645);
  EXPECT_EQ(RescaleScrollPosition(645, 144, 96), 430);
}

}  // namespace
}  // namespace quilvex
