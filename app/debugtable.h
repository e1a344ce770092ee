// The common ground of the debug pane's tables (memory, SFRs, watches, code): a toolkit
// table in the pane's fixed-width font whose cells the subclass draws, that leaves the
// keyboard with the editor when clicked, and that edits a cell in place where the
// subclass allows it (a double click; Enter takes the text, Escape or leaving the field
// drops it).
#pragma once
#include <FL/Fl_Table.H>

#include <functional>
#include <string>

class Fl_Input;

class DebugTable : public Fl_Table {
 public:
  static constexpr Fl_Font kFont = FL_COURIER;
  static constexpr int kFontSize = 11;
  static constexpr int kRowHeight = 16;
  static constexpr Fl_Color kChangedColor = FL_RED;

  DebugTable(int x, int y, int w, int h);
  ~DebugTable() override;

  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

  // The cell of a click; -1 when none was clicked yet.
  int SelectedRow() const { return selected_row_; }
  int SelectedCol() const { return selected_col_; }
  void Select(int row, int col);
  // Begins to edit cell (row, col) when the subclass allows it; true when it does.
  bool Edit(int row, int col);
  bool Editing() const;
  // The editor of a cell while one is open (for tests and the keyboard).
  Fl_Input* CellInput() const { return input_; }
  // Width of `n` characters of the table's font.
  static int CharsWide(int n);
  // Sets the number of rows, each of the table's row height.
  void SetRows(int n);

  // Runs when an edit is done, after the subclass took the text; the pane gives the
  // keyboard back to the editor there.
  std::function<void()> on_edit_done;

 protected:
  // A click on a cell (after it is selected): `clicks` 0 for a single, 1 for a double one;
  // `x` the pointer's place from the cell's left edge. True when it was used.
  virtual bool Clicked(int row, int col, int clicks, int x) { return false; }
  // Whether the cell can be edited, and the text the editor starts with.
  virtual bool CanEdit(int row, int col, std::string* text) { return false; }
  // The edited text of the cell.
  virtual void Edited(int row, int col, const std::string& text) {}
  // Fits the columns to the table's new width (the last one takes what is left).
  virtual void FitColumns() {}
  // Draws a cell's background and text in the table's font: text colour `ink`.
  void CellText(int X, int Y, int W, int H, const std::string& text, Fl_Color ink,
                Fl_Color bg = FL_BACKGROUND2_COLOR, Fl_Align align = FL_ALIGN_LEFT);

 private:
  static void OnInput(Fl_Widget* w, void* data);
  void EndEdit(bool take);
  void PlaceInput();

  Fl_Input* input_ = nullptr;
  int selected_row_ = -1, selected_col_ = -1;
  int edit_row_ = -1, edit_col_ = -1;
};
