// The bytes-and-cycles column: after a build, beside every line that made code, its
// address, bytes and machine cycles (assembler) or its bytes and cycles (C), left of the
// text and right of the line numbers. Lines edited since the build show grey until the
// next build; the lines of a selection are summed for the status bar.
#pragma once
#include <string>
#include <vector>

#include "core/listing_cost.h"
#include "editor/editor_part.h"

class CostColumn : public EditorPart {
 public:
  // What one line shows: its cost and whether the line was edited since the build.
  struct Row {
    LineCost cost;  // cost.line is the line's number in the text as it is now
    bool stale = false;
  };

  // Takes the costs of a build, by line of the text that was built; `with_address` for
  // assembler (address, bytes, cycles), else bytes and cycles. `stale` shows them all
  // grey: the text differs from the one built. `source` names what they were read from
  // (see Source()).
  void Set(MyEdi& e, std::vector<LineCost> costs, bool with_address, bool stale,
           const std::string& source);
  // Shows the rows of these lines (sorted) grey: they were edited since the build.
  void MarkEdited(MyEdi& e, const std::vector<int>& lines);
  // No costs: the column goes.
  void Clear(MyEdi& e);
  // Whatever the layer that read the costs named their origin with (the stamps of the
  // listings), so that it reads them again only when they changed.
  const std::string& Source() const { return source_; }

  const std::vector<Row>& Rows() const { return rows_; }
  // The row of line `line` (from 1); null for a line without code.
  const Row* RowOf(int line) const;
  // The text the column shows beside line `line`; empty for a line without code.
  std::string TextOf(int line) const;
  // The sum of lines first..last (both included) at the chip's clock, "12 Byte, 18
  // Zyklen = 19,5 µs", with "(teils geändert)" when an edited line is among them; empty
  // when none of them has code.
  std::string SumText(const MyEdi& e, int first, int last) const;
  // The colours of a row's text, up to date and edited since the build.
  static unsigned FreshColor();
  static unsigned StaleColor();

  // EditorPart.
  bool Handle(MyEdi& e, int event) override;
  void TextChanged(MyEdi& e, int pos, int nInserted, int nDeleted, const char* deleted) override;
  int MarginWidth(const MyEdi& e) const override;
  void Draw(MyEdi& e, int margin_x) override;

 private:
  // The index of the first row at or after line `line`.
  size_t Lower(int line) const;
  // Reports the sum of the selected lines to the editor's hooks.
  void ReportSelection(MyEdi& e) const;

  std::vector<Row> rows_;
  bool with_address_ = false;
  std::string source_;
  mutable int width_ = -1;  // pixels; measured at the first use
};
