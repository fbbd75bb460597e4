// The settings window inside the work area: the design size wherever it fits, the work area's
// height or width where it does not, centred at the first opening and pulled inside otherwise.
#include "ui/WindowFit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/DpiScale.h"

namespace quilvex::layout {
namespace {

// A fixed-size captioned window's frame (3 pixel borders, 23 pixel caption at 96 dots per
// inch), scaled with the density as the system scales it.
Frame CaptionFrame(int dpi) {
  return {ScaleForDpi(3, dpi), ScaleForDpi(26, dpi), ScaleForDpi(3, dpi), ScaleForDpi(3, dpi)};
}

FittedWindow Fit(int dpi, const Rect& work, Placement placement = Placement::kCentre,
                 const Rect& window = {}) {
  const Rect client = Client(dpi);
  return FitToWorkArea(client.width, client.height, CaptionFrame(dpi), window, work, placement);
}

struct ScreenCase {
  const char* what;
  int dpi;
  Rect work;  // the screen less the task bar
  FittedWindow expected;
};

TEST(WindowFit, FirstOpeningOnScreensPeopleUse) {
  const ScreenCase cases[] = {
      // Where the design fits it is kept exactly, centred (halves rounded towards the left/top).
      {"1920x1080 100%", 96, {0, 0, 1920, 1040}, {{627, 219, 665, 601}, 659, 572}},
      {"1366x768 100%", 96, {0, 0, 1366, 728}, {{350, 63, 665, 601}, 659, 572}},
      {"1024x768 100% (Wine)", 96, {0, 0, 1024, 740}, {{179, 69, 665, 601}, 659, 572}},
      {"1920x1080 150%", 144, {0, 0, 1920, 1020}, {{460, 59, 999, 902}, 989, 858}},
      // Too tall: the work area's height, at its top; the scroll box takes the difference.
      {"1024x768 150% (Wine)", 144, {0, 0, 1024, 740}, {{12, 0, 999, 740}, 989, 696}},
      {"1366x768 125%", 120, {0, 0, 1366, 718}, {{267, 0, 832, 718}, 824, 681}},
      {"1920x1080 200%", 192, {0, 0, 1920, 1000}, {{295, 0, 1330, 1000}, 1318, 942}},
      {"800x600 100%", 96, {0, 0, 800, 560}, {{67, 0, 665, 560}, 659, 531}},
      // Too tall and too wide: the whole work area; the rows are cut at the right.
      {"1280x800 200%", 192, {0, 0, 1280, 720}, {{0, 0, 1280, 720}, 1268, 662}},
      // A monitor left of the primary one, its task bar at the top.
      {"second monitor 100%", 96, {-1366, 40, 1366, 728}, {{-1016, 103, 665, 601}, 659, 572}},
      {"second monitor 150%", 144, {-1366, 40, 1366, 728}, {{-1183, 40, 999, 728}, 989, 684}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fit(c.dpi, c.work), c.expected) << c.what;
}

struct KeepCase {
  const char* what;
  int dpi;
  Rect work;
  Rect window;  // where the window is: only its position counts
  FittedWindow expected;
};

TEST(WindowFit, LaterOpeningsAndChangesKeepThePlaceInsideTheWorkArea) {
  const Rect wine{0, 0, 1024, 740};
  const KeepCase cases[] = {
      {"inside: stays", 96, wine, {300, 50, 665, 601}, {{300, 50, 665, 601}, 659, 572}},
      {"off the right and bottom", 96, wine, {600, 400, 1, 1}, {{359, 139, 665, 601}, 659, 572}},
      {"off the left and top", 96, wine, {-200, -30, 1, 1}, {{0, 0, 665, 601}, 659, 572}},
      // Moved to a denser monitor (the system's suggestion at 100, 100): pulled in and cut down.
      {"denser", 144, wine, {100, 100, 999, 902}, {{25, 0, 999, 740}, 989, 696}},
      // Back at the design density the window gets its design size again.
      {"back", 96, wine, {25, 0, 999, 740}, {{25, 0, 665, 601}, 659, 572}},
      {"second monitor",
       144,
       {-1366, 40, 1366, 728},
       {-1400, 10, 1, 1},
       {{-1366, 40, 999, 728}, 989, 684}},
      // The task bar moved to the left edge: the window leaves the space it now takes.
      {"task bar at the left",
       96,
       {62, 0, 962, 768},
       {10, 20, 665, 601},
       {{62, 20, 665, 601}, 659, 572}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fit(c.dpi, c.work, Placement::kKeep, c.window), c.expected) << c.what;
}

TEST(WindowFit, WithoutAWorkAreaTheDesignStaysWhereItIs) {
  EXPECT_EQ(Fit(144, {0, 0, 0, 0}, Placement::kCentre, {100, 100, 5, 5}),
            (FittedWindow{{100, 100, 999, 902}, 989, 858}));
}

TEST(WindowFit, NeverBeyondTheWorkAreaOnAnyScreenAndScaling) {
  const int screens[][2] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                            {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},
                            {1920, 1080}, {2560, 1440}, {3840, 2160}, {640, 480}};
  for (const auto& s : screens) {
    for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
      const int taskBar = ScaleForDpi(40, dpi);
      const Rect work{0, 0, s[0], s[1] - taskBar};
      const Rect client = Client(dpi);
      const Frame frame = CaptionFrame(dpi);
      for (Placement p : {Placement::kCentre, Placement::kKeep}) {
        for (const Rect& at : {Rect{-500, -500, 1, 1}, Rect{4000, 3000, 1, 1}, Rect{7, 9, 1, 1}}) {
          const FittedWindow f = FitToWorkArea(client.width, client.height, frame, at, work, p);
          SCOPED_TRACE(::testing::Message() << s[0] << "x" << s[1] << " at " << dpi << " dpi");
          EXPECT_GE(f.window.left, work.left);
          EXPECT_GE(f.window.top, work.top);
          EXPECT_LE(f.window.Right(), work.Right());
          EXPECT_LE(f.window.Bottom(), work.Bottom());
          EXPECT_EQ(f.window.width, std::min(client.width + frame.Width(), work.width));
          EXPECT_EQ(f.window.height, std::min(client.height + frame.Height(), work.height));
          EXPECT_EQ(f.clientWidth, f.window.width - frame.Width());
          EXPECT_EQ(f.clientHeight, f.window.height - frame.Height());
          if (p == Placement::kCentre) {
            const int leftGap = f.window.left - work.left,
                      rightGap = work.Right() - f.window.Right();
            EXPECT_LE(rightGap - leftGap, 1);
            EXPECT_GE(rightGap - leftGap, 0);
          }
          // At the design density every screen from 1024 x 768 up shows the design unchanged.
          if (dpi == 96 && s[0] >= 1024 && s[1] >= 768) {
            EXPECT_EQ(f.clientWidth, kClientWidth);
            EXPECT_EQ(f.clientHeight, kClientHeight);
          }
        }
      }
    }
  }
}

TEST(WindowFit, TheScrollBoxTakesWhatTheClientAreaLeavesBelowTheToolBar) {
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    const Rect client = Client(dpi);
    EXPECT_EQ(ScrollBoxInClient(dpi, client.width, client.height), ScrollBox(dpi)) << dpi;
  }
  EXPECT_EQ(ScrollBoxInClient(144, 989, 696), (Rect{0, 33, 989, 663}));
  EXPECT_EQ(ScrollBoxInClient(96, 659, 10), (Rect{0, 22, 659, 0}));  // nothing left for it
}

}  // namespace
}  // namespace quilvex::layout
