// The SFR view of the debug pane: every register of the target by address with its name,
// its value in hex and binary, and under each bit-addressable register its bits by name
// ("P1.0" ... "CY") with their values; what changed since the stop before in red. A
// register's value is edited in place.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/debugtable.h"
#include "workspace/debugmodel.h"

struct Sfr;
class SfrSet;

class SfrTable : public DebugTable {
 public:
  SfrTable(int x, int y, int w, int h);

  // The target's registers; rows follow them.
  void SetRegisters(const SfrSet* sfrs);
  void Show(const MemoryPicture& sfr);

  // What a row shows: the register and whether it is the row of its bits.
  struct Line {
    const Sfr* sfr = nullptr;
    bool bits = false;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  // The text of a row: "P1  90  FE  11111110", or "P1.7=1 P1.6=1 ... P1.0=0".
  std::string RowText(int row) const;
  // The row of the register at `addr` (its first row); -1 when none.
  int RowOf(unsigned addr) const;
  // Bit `bit` of the row's register changed since the stop before.
  bool BitChanged(int row, int bit) const;

  std::function<void(unsigned addr, const std::string& text)> on_write;

 protected:
  void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override;
  bool CanEdit(int row, int col, std::string* text) override;
  void Edited(int row, int col, const std::string& text) override;
  void FitColumns() override;

 private:
  std::string BitText(const Sfr& s, int bit) const;
  int Value(const Sfr& s) const;
  const SfrSet* sfrs_ = nullptr;
  std::vector<Line> lines_;
  MemoryPicture picture_;
};
