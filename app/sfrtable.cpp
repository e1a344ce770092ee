/*
 * Shows a set of registers as table rows, one for the value and, where the bits can be addressed,
 * a second for the bits. SetRegisters builds the rows and Show brings the values, so a new stop
 * changes only the picture and leaves the rows standing. Drawing, RowText and editing look up a
 * row's register in that list and its value in the picture, where a negative value counts as not
 * known. An edit leaves through on_write; the table does not store the new value itself.
 */
#include "app/sfrtable.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>

#include "core/numparse.h"
#include "core/sfr8051.h"

namespace {

enum { kName, kAddr, kHex, kBin, kCols };

}  // namespace

SfrTable::SfrTable(int x, int y, int w, int h) : DebugTable(x, y, w, h) {
  cols(kCols);
  col_width(kName, CharsWide(10) + 8);
  col_width(kAddr, CharsWide(2) + 10);
  col_width(kHex, CharsWide(2) + 10);
  FitColumns();
}

// The binary value's column takes the rest of the width, which the rows of bits run over.
void SfrTable::FitColumns() {
  const int used = col_width(kName) + col_width(kAddr) + col_width(kHex);
  // A narrow pane still gets room for eight digits, even if the columns then exceed its width.
  col_width(kBin, std::max(CharsWide(8) + 10, w() - 4 - 16 - used));
}

void SfrTable::SetRegisters(const SfrSet* sfrs) {
  // Compares the pointer only, so repeated calls with the same set keep the rows; an empty list is
  // built again.
  if (sfrs == sfrs_ && !lines_.empty()) return;
  sfrs_ = sfrs;
  lines_.clear();
  if (sfrs)
    for (const Sfr& s : sfrs->all()) {
      // The rows keep pointers to the registers, which must outlive them. The value row goes in
      // before the bit row, and RowOf relies on that to find it first.
      lines_.push_back({&s, false});
      if (s.BitAddressable()) lines_.push_back({&s, true});
    }
  SetRows(static_cast<int>(lines_.size()));
  redraw();
}

void SfrTable::Show(const MemoryPicture& sfr) {
  picture_ = sfr;
  redraw();
}

int SfrTable::Value(const Sfr& s) const { return picture_.At(s.addr); }

int SfrTable::RowOf(unsigned addr) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].sfr->addr == addr) return static_cast<int>(i);
  return -1;
}

bool SfrTable::BitChanged(int row, int bit) const {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return false;
  const Sfr& s = *lines_[static_cast<size_t>(row)].sfr;
  if (!picture_.Changed(s.addr)) return false;
  // The XOR leaves the differing bits: FE after FF gives 01, so only bit 0 counts as changed.
  return ((picture_.At(s.addr) ^ picture_.Was(s.addr)) >> bit) & 1;
}

std::string SfrTable::BitText(const Sfr& s, int bit) const {
  const int v = Value(s);
  std::string name = s.bits[bit].name;
  // A bit without a name of its own goes by its register and number, such as P1.0.
  if (name.empty()) name = s.name + "." + std::to_string(bit);
  return name + "=" + (v < 0 ? "-" : std::string(1, (v >> bit & 1) ? '1' : '0'));
}

std::string SfrTable::RowText(int row) const {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return "";
  const Line& l = lines_[static_cast<size_t>(row)];
  if (l.bits) {
    std::string t;
    for (int bit = 7; bit >= 0; --bit) t += (bit < 7 ? " " : "") + BitText(*l.sfr, bit);
    return t;
  }
  const int v = Value(*l.sfr);
  char b[64];
  if (v < 0) snprintf(b, sizeof b, "%s  %02X  --", l.sfr->name.c_str(), l.sfr->addr);
  else {
    std::string bin;
    for (int bit = 7; bit >= 0; --bit) bin += (v >> bit & 1) ? '1' : '0';
    snprintf(b, sizeof b, "%s  %02X  %02X  %s", l.sfr->name.c_str(), l.sfr->addr, v, bin.c_str());
  }
  return b;
}

void SfrTable::draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) {
  if (context != CONTEXT_CELL || R >= static_cast<int>(lines_.size())) return;
  const Line& l = lines_[static_cast<size_t>(R)];
  const Sfr& s = *l.sfr;
  const int v = Value(s);
  const bool changed = picture_.Changed(s.addr);
  if (l.bits) {
    // The bits run across the whole row, each in red where it changed.
    if (C != 0) return;
    const int right = tix + tiw;
    fl_push_clip(X, Y, right - X, H);
    fl_color(FL_BACKGROUND2_COLOR);
    fl_rectf(X, Y, right - X, H);
    fl_font(kFont, kFontSize);
    int cx = X + 12;
    for (int bit = 7; bit >= 0; --bit) {
      const std::string t = BitText(s, bit);
      fl_color(BitChanged(R, bit) ? kChangedColor : FL_DARK3);
      fl_draw(t.c_str(), cx, Y + H - fl_descent() - 1);
      cx += static_cast<int>(fl_width(t.c_str()) + fl_width(" "));
    }
    fl_pop_clip();
    return;
  }
  char b[16];
  const Fl_Color ink = changed ? kChangedColor : FL_FOREGROUND_COLOR;
  const bool selected = R == SelectedRow();
  const Fl_Color bg = selected ? FL_SELECTION_COLOR : FL_BACKGROUND2_COLOR;
  // The selection wins over the change colour, so a changed value in the selected row is white
  // too.
  const Fl_Color fg = selected ? FL_WHITE : ink;
  switch (C) {
    case kName: CellText(X, Y, W, H, s.name, selected ? FL_WHITE : FL_FOREGROUND_COLOR, bg); break;
    case kAddr:
      snprintf(b, sizeof b, "%02X", s.addr);
      CellText(X, Y, W, H, b, selected ? FL_WHITE : FL_DARK3, bg);
      break;
    case kHex:
      if (v < 0) snprintf(b, sizeof b, "--");
      else snprintf(b, sizeof b, "%02X", static_cast<unsigned>(v) & 0xFFu);
      CellText(X, Y, W, H, b, fg, bg);
      break;
    case kBin: {
      std::string bin;
      // A value not known skips the loop and leaves the cell empty.
      for (int bit = 7; bit >= 0 && v >= 0; --bit) bin += (v >> bit & 1) ? '1' : '0';
      CellText(X, Y, W, H, bin, fg, bg);
      break;
    }
    default: break;
  }
}

bool SfrTable::CanEdit(int row, int col, std::string* text) {
  // With no on_write set nobody would receive the new value, so no cell can be edited.
  if (row < 0 || row >= static_cast<int>(lines_.size()) || !on_write) return false;
  const Line& l = lines_[static_cast<size_t>(row)];
  if (l.bits || Value(*l.sfr) < 0) return false;
  char b[8];
  snprintf(b, sizeof b, "%02X", static_cast<unsigned>(Value(*l.sfr)) & 0xFFu);
  *text = b;
  (void)col;
  return true;
}

void SfrTable::Edited(int row, int, const std::string& text) {
  // The text is passed on unparsed. The row is not checked here, so it must be one that CanEdit
  // accepted.
  if (on_write) on_write(lines_[static_cast<size_t>(row)].sfr->addr, text);
}
