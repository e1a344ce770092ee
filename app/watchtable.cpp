/*
 * Lists watches as a flattened tree: each row carries its depth, and a row of depth 0 starts a new
 * watch. Show replaces the rows as a whole, and drawing, RowText and WatchOf read from that copy.
 * A click on a triangle changes no row here: Clicked reports the row's path through on_toggle, and
 * the open or closed state is whatever the rows of the next Show say.
 */
#include "app/watchtable.h"

#include <FL/fl_draw.H>

#include <algorithm>

namespace {

enum { kName, kType, kHex, kDec, kCols };

}  // namespace

WatchTable::WatchTable(int x, int y, int w, int h) : DebugTable(x, y, w, h) {
  cols(kCols);
  col_header(1);
  col_header_height(kRowHeight + 2);
  col_resize(1);
  FitColumns();
}

// The name and the type a fair share, the hex value its widest (a long or a float), the
// decimal one the rest.
void WatchTable::FitColumns() {
  const int inner = w() - 4 - 16;
  const int hex = CharsWide(11);
  // At a width of 420 inner is 400, which gives the name 120 and the type 108, unless ten
  // characters need more.
  const int name = std::max(CharsWide(10), inner * 3 / 10);
  const int type = std::max(CharsWide(10), inner * 27 / 100);
  col_width(kName, name);
  col_width(kType, type);
  col_width(kHex, hex);
  // The least width of eight characters can push the columns past the edge of a narrow pane.
  col_width(kDec, std::max(CharsWide(8), inner - name - type - hex));
}

void WatchTable::Show(const std::vector<WatchRow>& shown) {
  rows_ = shown;
  SetRows(static_cast<int>(rows_.size()));
  // A shorter list can leave the selection past its end, so it is cleared then.
  if (SelectedRow() >= static_cast<int>(rows_.size())) Select(-1, -1);
  redraw();
}

int WatchTable::WatchOf(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return -1;
  // Counts the rows of depth 0 down to this one: with depths 0, 1, 1, 0, row 2 belongs to watch 0
  // and row 3 to watch 1.
  int watch = -1;
  for (int r = 0; r <= row; ++r)
    if (rows_[static_cast<size_t>(r)].depth == 0) ++watch;
  return watch;
}

std::string WatchTable::RowText(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return "";
  const WatchRow& r = rows_[static_cast<size_t>(row)];
  if (!r.note.empty()) return r.name + " | " + r.type + " | " + r.note;
  return r.name + " | " + r.type + " | " + r.hex + " | " + r.dec;
}

void WatchTable::draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) {
  static const char* const kHeads[kCols] = {"Ausdruck", "Typ", "Hex", "Dezimal"};
  if (context == CONTEXT_COL_HEADER) {
    fl_push_clip(X, Y, W, H);
    fl_draw_box(FL_THIN_UP_BOX, X, Y, W, H, FL_BACKGROUND_COLOR);
    fl_color(FL_FOREGROUND_COLOR);
    fl_font(FL_HELVETICA, kFontSize);
    fl_draw(kHeads[C], X + 3, Y, W - 6, H, FL_ALIGN_LEFT);
    fl_pop_clip();
    return;
  }
  if (context != CONTEXT_CELL || R >= static_cast<int>(rows_.size())) return;
  const WatchRow& r = rows_[static_cast<size_t>(R)];
  const bool selected = R == SelectedRow();
  const Fl_Color bg = selected ? fl_rgb_color(0xD0, 0xDC, 0xF0) : FL_BACKGROUND2_COLOR;
  const Fl_Color value_ink = r.changed ? kChangedColor : FL_FOREGROUND_COLOR;
  switch (C) {
    case kName: {
      fl_push_clip(X, Y, W, H);
      fl_color(bg);
      fl_rectf(X, Y, W, H);
      const int indent = r.depth * kIndent;
      if (r.expandable) {
        // A triangle: to the right while closed, down while open.
        fl_color(FL_DARK3);
        const int cx = X + indent + 2, cy = Y + H / 2;
        if (r.expanded) fl_polygon(cx, cy - 3, cx + 8, cy - 3, cx + 4, cy + 2);
        else fl_polygon(cx + 1, cy - 4, cx + 6, cy, cx + 1, cy + 4);
      }
      fl_font(kFont, kFontSize);
      fl_color(FL_FOREGROUND_COLOR);
      // Room for the triangle is kept on rows without one too, so that names of the same depth
      // line up.
      fl_draw(r.name.c_str(), X + indent + kIndent + 2, Y, W - indent - kIndent - 4, H,
              FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
      fl_pop_clip();
      break;
    }
    case kType: CellText(X, Y, W, H, r.type, FL_DARK3, bg); break;
    case kHex:
      if (r.note.empty()) CellText(X, Y, W, H, r.hex, value_ink, bg);
      else {
        // The reason runs over the value columns.
        const int right = tix + tiw;
        fl_push_clip(X, Y, right - X, H);
        fl_color(bg);
        fl_rectf(X, Y, right - X, H);
        fl_font(FL_HELVETICA_ITALIC, kFontSize);
        fl_color(FL_DARK_RED);
        fl_draw(r.note.c_str(), X + 2, Y, right - X - 4, H, FL_ALIGN_LEFT, nullptr, 0);
        fl_pop_clip();
      }
      break;
    case kDec:
      // A note drawn from the hex column already covers this cell, so nothing may be painted over
      // it.
      if (r.note.empty()) CellText(X, Y, W, H, r.dec, value_ink, bg);
      break;
    default: break;
  }
}

bool WatchTable::Clicked(int row, int col, int clicks, int x) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  const WatchRow& r = rows_[static_cast<size_t>(row)];
  // A row that cannot open has nothing to toggle, but a repeated click on it still returns true.
  if (!r.expandable || !on_toggle) return clicks > 0;
  const int indent = r.depth * kIndent;
  // x is compared with the offsets draw_cell uses, without the cell's X: at depth 1 the triangle
  // takes 12 to 25.
  const bool on_triangle = col == kName && x >= indent && x < indent + kIndent + 2;
  if (on_triangle || clicks > 0) {
    // Copied because on_toggle may lead to Show, which replaces rows_ and would leave r and its
    // path dangling.
    const std::string path = r.path;
    on_toggle(path);
    return true;
  }
  return false;
}
