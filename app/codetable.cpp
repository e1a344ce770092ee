/*
 * Turns a stop's disassembly into table rows and paints them. Show copies the code rows and
 * flattens them into lines, where a source line or label stands on a row of its own above its
 * instruction. PcRow, RowText and draw_cell work from those lines alone, so table row numbers are
 * line numbers, not instruction numbers. The lines point into the copied rows, so the two must be
 * replaced together.
 */
#include "app/codetable.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>

const Fl_Color CodeTable::kPcColor = fl_rgb_color(0xC8, 0xD8, 0xFF);

namespace {

enum { kMark, kAddr, kBytes, kText, kCols };

}  // namespace

CodeTable::CodeTable(int x, int y, int w, int h) : DebugTable(x, y, w, h) {
  cols(kCols);
  col_width(kMark, 14);
  col_width(kAddr, CharsWide(4) + 8);
  col_width(kBytes, CharsWide(8) + 8);
  // The three fixed widths must be set first, since FitColumns subtracts them to size the text
  // column.
  FitColumns();
}

void CodeTable::FitColumns() {
  const int used = col_width(kMark) + col_width(kAddr) + col_width(kBytes);
  col_width(kText, std::max(CharsWide(24), w() - 4 - 16 - used));
}

void CodeTable::Show(const std::vector<CodeRow>& code) {
  code_ = code;
  lines_.clear();
  for (const CodeRow& r : code_) {
    // With three instructions of which one has a source line, the table gets four rows.
    if (!r.source.empty() || !r.label.empty()) lines_.push_back({&r, true});
    lines_.push_back({&r, false});
  }
  SetRows(static_cast<int>(lines_.size()));
  // The PC's row in view, with a few rows of what led to it above.
  const int pc = PcRow();
  // A PC on row 10 puts row 6 at the top; without a PC nothing is scrolled here.
  if (pc >= 0) row_position(pc > 4 ? pc - 4 : 0);
  redraw();
}

int CodeTable::PcRow() const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!lines_[i].source && lines_[i].row->pc) return static_cast<int>(i);
  return -1;
}

std::string CodeTable::RowText(int row) const {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return "";
  const Line& l = lines_[static_cast<size_t>(row)];
  if (l.source) return l.row->source.empty() ? l.row->label + ":" : l.row->source;
  char b[16];
  snprintf(b, sizeof b, "%04X", l.row->addr);
  return std::string(l.row->pc ? "> " : "  ") + b + "  " + l.row->bytes + "  " + l.row->text;
}

void CodeTable::draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) {
  if (context != CONTEXT_CELL || R >= static_cast<int>(lines_.size())) return;
  const Line& l = lines_[static_cast<size_t>(R)];
  const CodeRow& r = *l.row;
  if (l.source) {
    // The source line runs across the row.
    if (C != 0) return;
    // Only column 0 paints the line, up to the right edge of the table's inner area; the other
    // columns return early so they don't paint over it.
    const int right = tix + tiw;
    fl_push_clip(X, Y, right - X, H);
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(X, Y, right - X, H);
    fl_font(r.source.empty() ? kFont : FL_HELVETICA, kFontSize);
    fl_color(r.source.empty() ? FL_DARK3 : FL_DARK_GREEN);
    const std::string t = r.source.empty() ? r.label + ":" : r.source;
    fl_draw(t.c_str(), X + 4, Y, right - X - 6, H, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
    fl_pop_clip();
    return;
  }
  const Fl_Color bg = r.pc ? kPcColor : FL_BACKGROUND2_COLOR;
  char b[16];
  switch (C) {
    case kMark:
      fl_push_clip(X, Y, W, H);
      fl_color(bg);
      fl_rectf(X, Y, W, H);
      if (r.breakpoint) {
        fl_color(FL_RED);
        fl_pie(X + 2, Y + H / 2 - 5, 10, 10, 0, 360);
      }
      if (r.pc) {
        fl_color(FL_BLUE);
        fl_polygon(X + 3, Y + 3, X + 11, Y + H / 2, X + 3, Y + H - 3);
      }
      fl_pop_clip();
      break;
    case kAddr:
      snprintf(b, sizeof b, "%04X", r.addr);
      CellText(X, Y, W, H, b, FL_DARK3, bg);
      break;
    case kBytes: CellText(X, Y, W, H, r.bytes, FL_DARK3, bg); break;
    case kText: CellText(X, Y, W, H, r.text, FL_FOREGROUND_COLOR, bg); break;
    default: break;
  }
}
