#include "core/panelayout.h"

#include <algorithm>

namespace {

// `want`, but no more than leaves `other_min` of `total` to the other side, and no less
// than `own_min` (nor more than `total`).
int Share(int want, int total, int own_min, int other_min) {
  int size = std::min(want, total - other_min);
  size = std::max(size, own_min);
  return std::max(0, std::min(size, total));
}

}  // namespace

PaneRects ArrangePanes(const Rect& area, const PaneSizes& s, const PaneMinimum& min) {
  PaneRects out;
  int left_w = area.w;
  if (s.debug) {
    const int w = Share(s.debug_w, area.w, min.debug_w, min.tabs_w);
    left_w = area.w - w;
    out.debug = {area.x + left_w, area.y, w, area.h};
  }
  int tabs_h = area.h;
  if (s.message) {
    const int h = Share(s.message_h, area.h, min.message_h, min.tabs_h);
    tabs_h = area.h - h;
    out.message = {area.x, area.y + tabs_h, left_w, h};
  }
  out.tabs = {area.x, area.y, left_w, tabs_h};
  return out;
}

Rect FirstWindowPlace(const Rect& screen, int min_w, int min_h) {
  Rect r;
  r.w = std::max(min_w, screen.w * 2 / 3);
  r.h = std::max(min_h, screen.h * 2 / 3);
  r.x = screen.x + (screen.w - r.w) / 2;
  r.y = screen.y + (screen.h - r.h) / 2;
  return FitWindowPlace(r, screen, min_w, min_h);
}

Rect FitWindowPlace(const Rect& kept, const Rect& screen, int min_w, int min_h) {
  Rect r = kept;
  r.w = std::max(min_w, std::min(r.w, screen.w));
  r.h = std::max(min_h, std::min(r.h, screen.h));
  // Inside the screen where it fits; on a screen smaller than the minimum, at its corner.
  r.x = std::max(screen.x, std::min(r.x, screen.r() - r.w));
  r.y = std::max(screen.y, std::min(r.y, screen.b() - r.h));
  return r;
}
