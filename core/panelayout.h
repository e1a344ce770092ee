// The arithmetic of the main window's layout, without the toolkit: where the work area
// puts the document tabs, the message pane and the debug pane, and where the window goes
// on the screen at the first start and when a kept size no longer fits.
#pragma once

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int r() const { return x + w; }
  int b() const { return y + h; }
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Which panes show and how big they want to be: the message pane's height and the debug
// pane's width, as last dragged (or as kept from the last run).
struct PaneSizes {
  bool message = true;
  bool debug = false;
  int message_h = 0;
  int debug_w = 0;
};

// The smallest sizes the work area gives: the tabs (tab row and a few lines), the message
// pane (its head and two lines), the debug pane (its widest row).
struct PaneMinimum {
  int tabs_w = 0, tabs_h = 0;
  int message_h = 0;
  int debug_w = 0;
};

struct PaneRects {
  Rect tabs, message, debug;  // a hidden pane's rectangle is empty
};

// The tabs at the top left, the message pane below them, the debug pane at the right
// over the whole height. The panes keep their sizes and the tabs take the rest; only
// where the tabs would fall below their minimum do the panes give up room, never below
// their own. The rectangles tile `area` without gaps or overlaps.
PaneRects ArrangePanes(const Rect& area, const PaneSizes& sizes, const PaneMinimum& min);

// The window at the first start: two thirds of the screen's work area each way (at least
// the minimum), in its middle.
Rect FirstWindowPlace(const Rect& screen, int min_w, int min_h);
// A kept window place made to fit the screen's work area: no larger than it (nor smaller
// than the minimum), moved inside it where it would stick out.
Rect FitWindowPlace(const Rect& kept, const Rect& screen, int min_w, int min_h);
