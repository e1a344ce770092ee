// The arithmetic of the window's layout: where the panes go in the work area, and where
// the window goes on the screen.
#include <gtest/gtest.h>

#include <string>

#include "core/panelayout.h"

namespace {

// Gives "x,y wxh", position before size, so a failed comparison prints both rectangles readably:
// {34, 565, 1000, 160} becomes "34,565 1000x160".
std::string Show(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

}  // namespace

TEST(PaneLayout, PanesKeepTheirSizeAndTheTabsTakeTheRest) {
  const Rect area{34, 25, 1000, 700};
  // As the cases use them: the tabs' width and height, the message pane's height, the debug pane's
  // width.
  const PaneMinimum min{200, 130, 64, 240};
  struct Case {
    const char* what;
    PaneSizes sizes;
    Rect tabs, message, debug;
  } cases[] = {
      {"no pane", {false, false, 160, 280}, {34, 25, 1000, 700}, {}, {}},
      {"message pane", {true, false, 160, 280}, {34, 25, 1000, 540}, {34, 565, 1000, 160}, {}},
      {"debug pane", {false, true, 160, 280}, {34, 25, 720, 700}, {}, {754, 25, 280, 700}},
      {"both", {true, true, 160, 280}, {34, 25, 720, 540}, {34, 565, 720, 160}, {754, 25, 280, 700}},
      {"a pane too high gives way to the tabs' minimum",
       {true, false, 650, 280}, {34, 25, 1000, 130}, {34, 155, 1000, 570}, {}},
      {"a pane too wide gives way to the tabs' minimum",
       {false, true, 160, 990}, {34, 25, 200, 700}, {}, {234, 25, 800, 700}},
      {"a pane never below its own minimum", {true, true, 10, 10},
       {34, 25, 760, 636}, {34, 661, 760, 64}, {794, 25, 240, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The debug pane takes the full height, the message pane only the tabs' width. For "both",
    // 1000 - 280 = 720 is the tabs' width and 34 + 720 = 754 the debug pane's x; 700 - 160 = 540
    // is their height and 25 + 540 = 565 the message pane's y.
    const PaneRects r = ArrangePanes(area, c.sizes, min);
    EXPECT_EQ(Show(r.tabs), Show(c.tabs));
    EXPECT_EQ(Show(r.message), Show(c.message));
    EXPECT_EQ(Show(r.debug), Show(c.debug));
  }
  // An area smaller than the minimums: the rectangles still tile it, none negative.
  const PaneRects tiny = ArrangePanes({0, 0, 100, 50}, {true, true, 160, 280}, min);
  EXPECT_EQ(tiny.tabs.w + tiny.debug.w, 100);
  EXPECT_EQ(tiny.tabs.h + tiny.message.h, 50);
  // The sums alone would accept -180 + 280 = 100, so the sign is checked too.
  EXPECT_GE(tiny.tabs.w, 0);
  EXPECT_GE(tiny.tabs.h, 0);
}

TEST(PaneLayout, WindowPlaceOnTheScreen) {
  const Rect screen{0, 0, 2560, 1600};
  // Two thirds of the screen, rounded down, but at least the minimum, then centred: 2560 * 2 / 3 =
  // 1706 and (2560 - 1706) / 2 = 427. On a width of 1024 that gives 682, so 800 holds. The third
  // screen's own x is added: 1920 + 320 = 2240.
  EXPECT_EQ(Show(FirstWindowPlace(screen, 800, 600)), "427,267 1706x1066");
  EXPECT_EQ(Show(FirstWindowPlace({0, 0, 1024, 768}, 800, 600)), "112,84 800x600");
  EXPECT_EQ(Show(FirstWindowPlace({1920, 0, 1920, 1080}, 800, 600)), "2240,180 1280x720");
  struct Case {
    const char* what;
    Rect kept;
    const char* want;
  } cases[] = {
      {"fits", {100, 50, 900, 700}, "100,50 900x700"},
      {"larger than the screen", {0, 0, 70000, 70000}, "0,0 2560x1600"},
      {"off to the right and below", {5000, 3000, 900, 700}, "1660,900 900x700"},
      {"off to the left and above", {-400, -90, 900, 700}, "0,0 900x700"},
      {"smaller than the minimum", {10, 10, 20, 20}, "10,10 800x600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window that sticks out is moved, not shrunk, while it fits: x 5000 becomes 2560 - 900 =
    // 1660.
    EXPECT_EQ(Show(FitWindowPlace(c.kept, screen, 800, 600)), c.want);
  }
  // A screen smaller than the minimum: the minimum, at the screen's corner.
  EXPECT_EQ(Show(FitWindowPlace({50, 50, 900, 700}, {0, 0, 640, 480}, 800, 600)), "0,0 800x600");
}
