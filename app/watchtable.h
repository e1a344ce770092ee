// The watches and the locals of the debug pane: one row per watched expression with its
// type, its value in hex and decimal (red where it changed since the stop before), or
// the reason it has none; arrays, structures and pointers open with a click on the
// triangle before the name (or a double click) into rows of their elements, members
// and targets.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/debugtable.h"
#include "workspace/debugmodel.h"

class WatchTable : public DebugTable {
 public:
  static constexpr int kIndent = 12;  // pixels per level of a row

  WatchTable(int x, int y, int w, int h);

  void Show(const std::vector<WatchRow>& shown);
  const std::vector<WatchRow>& Rows() const { return rows_; }
  // Which watch (counted among the rows of level 0) row `row` belongs to; -1: none.
  int WatchOf(int row) const;
  // The text of a row's cells joined by " | ", for tests and the clipboard.
  std::string RowText(int row) const;

  // A row was opened or closed.
  std::function<void(const std::string& path)> on_toggle;

 protected:
  void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override;
  bool Clicked(int row, int col, int clicks, int x) override;
  void FitColumns() override;

 private:
  std::vector<WatchRow> rows_;
};
