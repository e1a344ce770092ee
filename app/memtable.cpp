/*
 * Draws a memory as rows of 16 hex bytes with an address column and a character column, working
 * only from the last picture handed in, never from the target itself. The setters store their
 * values and ask for a redraw, and the cells are then painted from that state. After a draw that
 * finds other rows in view, a zero-delay timeout reports the visible byte range to the owner, who
 * can answer with a new picture. Edits go out through a callback in the same way.
 */
#include "app/memtable.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdio>

#include "core/memspace.h"

const Fl_Color MemTable::kBankColor = fl_rgb_color(0xE4, 0xEC, 0xF8);
const Fl_Color MemTable::kActiveBankColor = fl_rgb_color(0xB8, 0xCC, 0xF0);
const Fl_Color MemTable::kBitColor = fl_rgb_color(0xE8, 0xF4, 0xE0);
const Fl_Color MemTable::kStackColor = fl_rgb_color(0xF8, 0xE8, 0xC8);

namespace {

constexpr int kAsciiCol = 1 + MemTable::kPerRow;

}  // namespace

MemTable::MemTable(int x, int y, int w, int h, Kind kind) : DebugTable(x, y, w, h), kind_(kind) {
  cols(kAsciiCol + 1);
  col_width(0, CharsWide(kind == kXram ? 6 : 4) + 8);
  // The wider column 8 leaves a gap between offsets 0-7 and 8-15 of a row.
  for (int c = 1; c <= kPerRow; ++c) col_width(c, CharsWide(2) + (c == 8 ? 10 : 5));
  col_width(kAsciiCol, CharsWide(kPerRow) + 8);
  SetSize(kind == kXram ? 0x10000 : 256);
}

// The timeout holds a bare pointer to this table, so a pending one must not outlive it.
MemTable::~MemTable() { Fl::remove_timeout(Notify, this); }

void MemTable::SetSize(unsigned bytes) {
  size_ = bytes;
  // Rounds up, so a partly filled last row still counts: 100 bytes give 7 rows.
  SetRows(static_cast<int>((bytes + kPerRow - 1) / kPerRow));
  redraw();
}

void MemTable::Show(const MemoryPicture& p) {
  picture_ = p;
  redraw();
}

void MemTable::SetAreas(unsigned stack_start, unsigned sp, int bank) {
  stack_start_ = stack_start;
  sp_ = sp;
  bank_ = bank;
  redraw();
}

void MemTable::GoTo(unsigned addr) {
  if (addr >= size_) addr = size_ ? size_ - 1 : 0;
  row_position(RowOf(addr));
  redraw();
}

void MemTable::Shown(unsigned* first, unsigned* last) {
  int r1, r2, c1, c2;
  visible_cells(r1, r2, c1, c2);
  if (r1 < 0) r1 = 0;
  if (r2 < r1) r2 = r1;
  *first = static_cast<unsigned>(r1) * kPerRow;
  *last = static_cast<unsigned>(r2 + 1) * kPerRow - 1;
  // The range is inclusive and ends with the memory: with 100 bytes, row 6 would end at 111 and is
  // cut to 99.
  if (size_ && *last >= size_) *last = size_ - 1;
}

std::string MemTable::ByteText(unsigned addr) const {
  const int v = picture_.At(addr);
  if (v < 0) return "--";
  char b[8];
  snprintf(b, sizeof b, "%02X", static_cast<unsigned>(v) & 0xFF);
  return b;
}

Fl_Color MemTable::ByteBackground(unsigned addr) const {
  if (kind_ != kIram) return FL_BACKGROUND2_COLOR;
  const IramUse use = ClassifyIram(addr, stack_start_, sp_, bank_);
  // The order decides where areas overlap: stack before register bank, bank before
  // bit-addressable.
  if (use.stack) return kStackColor;
  if (use.bank >= 0) return use.active_bank ? kActiveBankColor : kBankColor;
  if (use.bit_addressable) return kBitColor;
  return FL_BACKGROUND2_COLOR;
}

void MemTable::draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) {
  if (context != CONTEXT_CELL) return;
  const unsigned row_addr = static_cast<unsigned>(R) * kPerRow;
  char b[16];
  if (C == 0) {
    snprintf(b, sizeof b, kind_ == kXram ? "%04X" : "%02X", row_addr);
    CellText(X, Y, W, H, b, FL_DARK3, FL_BACKGROUND_COLOR);
    return;
  }
  if (C == kAsciiCol) {
    std::string text;
    for (unsigned i = 0; i < kPerRow; ++i) {
      const int v = picture_.At(row_addr + i);
      // Unread bytes are negative and so become a dot too, which keeps the 16 characters aligned.
      text += v >= 0x20 && v < 0x7F ? static_cast<char>(v) : '.';
    }
    CellText(X, Y, W, H, text, FL_FOREGROUND_COLOR);
    return;
  }
  const unsigned addr = row_addr + static_cast<unsigned>(C - 1);
  if (addr >= size_) {
    CellText(X, Y, W, H, "", FL_FOREGROUND_COLOR);
    return;
  }
  const bool selected = R == SelectedRow() && C == SelectedCol();
  CellText(X, Y, W, H, ByteText(addr), ByteChanged(addr) ? kChangedColor : FL_FOREGROUND_COLOR,
           selected ? FL_SELECTION_COLOR : ByteBackground(addr));
  if (selected) {
    // The selection colour would hide the text: it is written again, white.
    CellText(X, Y, W, H, ByteText(addr), FL_WHITE, FL_SELECTION_COLOR);
  }
}

void MemTable::draw() {
  DebugTable::draw();
  int r1, r2, c1, c2;
  visible_cells(r1, r2, c1, c2);
  // Redraws with the same rows in view report nothing, so an owner that answers with Show starts
  // no endless loop.
  if (r1 != shown_top_ || r2 != shown_bottom_) {
    shown_top_ = r1;
    shown_bottom_ = r2;
    // Told outside the drawing: the owner may read memory for the new rows.
    Fl::remove_timeout(Notify, this);
    Fl::add_timeout(0.0, Notify, this);
  }
}

void MemTable::Notify(void* self) {
  MemTable* t = static_cast<MemTable*>(self);
  unsigned first, last;
  t->Shown(&first, &last);
  if (t->on_window) t->on_window(first, last);
}

bool MemTable::CanEdit(int row, int col, std::string* text) {
  if (col < 1 || col > kPerRow || !on_write) return false;
  const unsigned addr = static_cast<unsigned>(row) * kPerRow + static_cast<unsigned>(col - 1);
  // A byte that was not read has no value to start from and cannot be edited.
  if (addr >= size_ || picture_.At(addr) < 0) return false;
  *text = ByteText(addr);
  return true;
}

void MemTable::Edited(int row, int col, const std::string& text) {
  const unsigned addr = static_cast<unsigned>(row) * kPerRow + static_cast<unsigned>(col - 1);
  // The picture stays as it was; the cell shows a new value only after the next Show.
  if (on_write) on_write(addr, text);
}
