/*
 * Keeps one hidden text field inside a table and lays it over a cell to edit it in place. A double
 * click or Enter in handle leads to Edit, where the subclass's CanEdit supplies the starting text
 * or refuses. An open edit closes through EndEdit, which hides the field, passes accepted text to
 * Edited and then runs on_edit_done. The field's visibility is what tells whether an edit is open.
 */
#include "app/debugtable.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include "app/panemetrics.h"

DebugTable::DebugTable(int x, int y, int w, int h) : Fl_Table(x, y, w, h) {
  box(FL_DOWN_FRAME);
  color(FL_BACKGROUND2_COLOR);
  row_height_all(kRowHeight);
  row_header(0);
  col_header(0);
  // A click leaves the keyboard with the editor; only an edit takes it for a while.
  clear_visible_focus();
  begin();
  input_ = new Fl_Input(0, 0, 10, kRowHeight);
  input_->box(FL_BORDER_BOX);
  input_->textfont(kFont);
  input_->textsize(kFontSize);
  // Enter takes the text; leaving the field (a click into the editor) drops it.
  input_->when(FL_WHEN_ENTER_KEY_ALWAYS | FL_WHEN_RELEASE);
  input_->callback(OnInput, this);
  input_->hide();
  end();
}

DebugTable::~DebugTable() = default;

int DebugTable::CharsWide(int n) { return ::CharsWide(kFont, kFontSize, n); }

void DebugTable::CellText(int X, int Y, int W, int H, const std::string& text, Fl_Color ink,
                          Fl_Color bg, Fl_Align align) {
  fl_push_clip(X, Y, W, H);
  fl_color(bg);
  fl_rectf(X, Y, W, H);
  fl_font(kFont, kFontSize);
  fl_color(ink);
  // The final 0 turns symbols off, so an '@' in the text is drawn as it is.
  fl_draw(text.c_str(), X + 2, Y, W - 4, H, align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP, nullptr, 0);
  fl_pop_clip();
}

void DebugTable::SetRows(int n) {
  rows(n);
  row_height_all(kRowHeight);
}

void DebugTable::Select(int row, int col) {
  selected_row_ = row;
  selected_col_ = col;
  redraw();
}

bool DebugTable::Editing() const { return input_->visible(); }

bool DebugTable::Edit(int row, int col) {
  std::string text;
  // CanEdit comes last, so the subclass is asked only about cells that exist.
  if (row < 0 || col < 0 || row >= rows() || col >= cols() || !CanEdit(row, col, &text)) return false;
  edit_row_ = row;
  edit_col_ = col;
  Select(row, col);
  PlaceInput();
  input_->value(text.c_str());
  input_->show();
  input_->take_focus();
  // Cursor at 0 and mark at the end select the whole text, so typing replaces it.
  input_->insert_position(0, input_->size());
  return true;
}

void DebugTable::PlaceInput() {
  int X, Y, W, H;
  if (find_cell(CONTEXT_CELL, edit_row_, edit_col_, X, Y, W, H) == 0) input_->resize(X, Y, W, H);
}

void DebugTable::EndEdit(bool take) {
  if (!Editing()) return;
  // Text and cell are copied before hide(), which can take the focus and run OnInput again; that
  // nested call finds the field hidden and returns at once.
  const std::string text = input_->value();
  const int row = edit_row_, col = edit_col_;
  input_->hide();
  edit_row_ = edit_col_ = -1;
  redraw();
  if (take) Edited(row, col, text);
  if (on_edit_done) on_edit_done();
}

void DebugTable::OnInput(Fl_Widget*, void* data) {
  static_cast<DebugTable*>(data)->EndEdit(Fl::callback_reason() == FL_REASON_ENTER_KEY);
}

void DebugTable::resize(int x, int y, int w, int h) {
  Fl_Table::resize(x, y, w, h);
  // Columns get their new widths first, because PlaceInput reads the cell's rectangle from them.
  FitColumns();
  if (Editing()) PlaceInput();
}

int DebugTable::handle(int event) {
  if (Editing()) {
    // The editor: Escape drops the edit, a click elsewhere as well.
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
      EndEdit(false);
      return 1;
    }
    // There is no return here: the same click goes on to select the cell under it.
    if (event == FL_PUSH && !Fl::event_inside(input_)) EndEdit(false);
    else if (event == FL_UNFOCUS) return Fl_Table::handle(event);
  }
  if (event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) {
    int R = -1, C = -1;
    ResizeFlag resize = RESIZE_NONE;
    if (cursor2rowcol(R, C, resize) == CONTEXT_CELL && resize == RESIZE_NONE) {
      Select(R, C);
      int X, Y, W, H;
      find_cell(CONTEXT_CELL, R, C, X, Y, W, H);
      const int clicks = Fl::event_clicks();
      // Clicked gets the distance from the cell's left edge: pointer at 112, cell at 100, gives
      // 12. A double click it uses opens no edit.
      if (!Clicked(R, C, clicks, Fl::event_x() - X) && clicks) Edit(R, C);
      return 1;
    }
  }
  if (event == FL_KEYBOARD && Fl::event_key() == FL_Enter && !Editing() && selected_row_ >= 0)
    return Edit(selected_row_, selected_col_) ? 1 : 0;
  // Scroll bars, wheel and column borders as the toolkit's table has them.
  if (Editing() && event == FL_MOUSEWHEEL) EndEdit(false);
  return Fl_Table::handle(event);
}
