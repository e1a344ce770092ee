// A memory view of the debug pane: 16 bytes a row in hex with their characters beside,
// the address at the left; bytes that changed since the stop before in red, and for the
// internal RAM the register banks (the active one darker), the bit-addressable area and
// the stack from its start to SP on backgrounds of their own. A byte is edited in place.
#pragma once
#include <functional>
#include <string>

#include "app/debugtable.h"
#include "workspace/debugmodel.h"

class MemTable : public DebugTable {
 public:
  enum Kind { kIram, kXram };
  static constexpr int kPerRow = 16;
  // Backgrounds of the internal RAM's areas.
  static const Fl_Color kBankColor, kActiveBankColor, kBitColor, kStackColor;

  MemTable(int x, int y, int w, int h, Kind kind);
  ~MemTable() override;

  // The size of the memory (rows of 16 bytes) and what a stop read of it.
  void SetSize(unsigned bytes);
  unsigned Size() const { return size_; }
  void Show(const MemoryPicture& p);
  // The internal RAM's areas: stack from `stack_start` to `sp`, the bank PSW selects.
  void SetAreas(unsigned stack_start, unsigned sp, int bank);
  // Scrolls so that the row of `addr` is the first one shown.
  void GoTo(unsigned addr);
  // The bytes the view shows now.
  void Shown(unsigned* first, unsigned* last);

  // The text of a byte's cell ("3F", "--" where it was not read) and its colour.
  std::string ByteText(unsigned addr) const;
  bool ByteChanged(unsigned addr) const { return picture_.Changed(addr); }
  // The background of the byte at `addr` (the internal RAM's areas).
  Fl_Color ByteBackground(unsigned addr) const;
  // The row and column of the byte at `addr`.
  static int RowOf(unsigned addr) { return static_cast<int>(addr / kPerRow); }
  static int ColOf(unsigned addr) { return 1 + static_cast<int>(addr % kPerRow); }

  // A byte was edited: its address and the text typed.
  std::function<void(unsigned addr, const std::string& text)> on_write;
  // The rows shown changed (scrolled, resized): the bytes [first, last] are in view.
  std::function<void(unsigned first, unsigned last)> on_window;

 protected:
  void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override;
  void draw() override;
  bool CanEdit(int row, int col, std::string* text) override;
  void Edited(int row, int col, const std::string& text) override;

 private:
  static void Notify(void* self);
  Kind kind_;
  unsigned size_ = 0;
  MemoryPicture picture_;
  unsigned stack_start_ = 8, sp_ = 7;
  int bank_ = 0;
  int shown_top_ = -1, shown_bottom_ = -1;
};
