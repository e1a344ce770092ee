// The code view of the debug pane: s51's disassembly around the PC, one instruction a row
// with its address and bytes, the PC's row marked and breakpoints as red dots, and above
// each instruction where a source line begins that line, "dbg_main.c:38  pt.x = ...".
#pragma once
#include <string>
#include <vector>

#include "app/debugtable.h"
#include "workspace/debugmodel.h"

class CodeTable : public DebugTable {
 public:
  static const Fl_Color kPcColor;

  CodeTable(int x, int y, int w, int h);

  void Show(const std::vector<CodeRow>& code);
  // The rows as shown: a source line or an instruction.
  struct Line {
    const CodeRow* row = nullptr;
    bool source = false;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  // The row of the PC's instruction; -1 when it is not shown.
  int PcRow() const;
  std::string RowText(int row) const;

 protected:
  void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override;
  void FitColumns() override;

 private:
  std::vector<CodeRow> code_;
  std::vector<Line> lines_;
};
