/*
 * Builds the window and turns keys, clicks and typing into a choice. Each edit of the field runs
 * Filter, which rebuilds listed_ and the browser's rows together, so that browser row r stands for
 * listed_[r - 1]. Run resets result_ and shows the window; Choose or Cancel sets result_ and hides
 * it, and Run then returns it.
 */
#include "editor/list_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include "core/menulabel.h"
#include "core/typeahead.h"
#include "editor/dialogs.h"

namespace {

// The filter field: keys that move through the list go to the list, so that typing
// and picking work without leaving the field.
class FilterInput : public Fl_Input {
 public:
  FilterInput(int x, int y, int w, int h, ListChooser* c) : Fl_Input(x, y, w, h), c_(c) {}
  int handle(int event) override {
    if (event == FL_KEYBOARD) {
      // Returning 1 marks the key as used, so Fl_Input does not see it.
      switch (Fl::event_key()) {
        case FL_Up: c_->Move(-1); return 1;
        case FL_Down: c_->Move(1); return 1;
        case FL_Page_Up: c_->Move(-10); return 1;
        case FL_Page_Down: c_->Move(10); return 1;
        default: break;
      }
    }
    return Fl_Input::handle(event);
  }

 private:
  ListChooser* c_;
};

}  // namespace

ListChooser::ListChooser(const char* title, std::vector<std::string> items)
    : title_(title ? title : ""), items_(std::move(items)) {
  // The window does not copy its label, so title_ must live as long as win_. Widgets made before
  // end() become its children and are deleted with it.
  win_ = new Fl_Double_Window(360, 420, title_.c_str());
  win_->user_data(this);
  win_->callback(cb_cancel, this);  // Escape and the window manager's close button
  input_ = new FilterInput(10, 10, 340, 26, this);
  input_->when(FL_WHEN_CHANGED);
  input_->callback(cb_input, this);
  browser_ = new Fl_Hold_Browser(10, 44, 340, 328);
  browser_->format_char(0);  // entries are shown as they are, '@' included
  browser_->textfont(FL_COURIER);
  browser_->textsize(14);
  browser_->when(FL_WHEN_ENTER_KEY);  // Enter in the list and double clicks choose
  browser_->callback(cb_browser, this);
  ok_ = new Fl_Return_Button(150, 382, 100, 28, "Auswählen");
  ok_->callback(cb_ok, this);
  cancel_ = new Fl_Button(260, 382, 90, 28, "Abbrechen");
  cancel_->callback(cb_cancel, this);
  win_->end();
  win_->resizable(browser_);
  // Fills the list, so it needs browser_ to exist.
  Filter("");
}

ListChooser::~ListChooser() { delete win_; }

// The callback identifies a window as a chooser's before its user data is cast; a window given
// another callback would no longer be found.
ListChooser* ListChooser::Showing() {
  // The chooser's window carries it as its user data.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->callback() == cb_cancel && w->shown()) return static_cast<ListChooser*>(w->user_data());
  return nullptr;
}

int ListChooser::Run() {
  result_ = -1;
  dlg_run_modal(win_, [](void* v) { static_cast<ListChooser*>(v)->input_->take_focus(); }, this);
  return result_;
}

void ListChooser::Filter(const char* typed) {
  listed_ = FilterList(items_, typed ? typed : "");
  browser_->clear();
  // Only the shown text is cut; the answer is an index, so the full entry stays available.
  for (int i : listed_) browser_->add(CutForDisplay(items_[i]).c_str());
  if (!listed_.empty()) browser_->select(1);
}

void ListChooser::Move(int rows) {
  int n = browser_->size();
  if (n == 0) return;
  int row = browser_->value();
  // Without a selection Down starts at the first row and Up at the last. Otherwise the move stops
  // at the ends: from row 5 of 12, Page Down gives 15, cut to 12.
  row = row == 0 ? (rows > 0 ? 1 : n) : row + rows;
  if (row < 1) row = 1;
  if (row > n) row = n;
  browser_->select(row);
  browser_->middleline(row);
}

int ListChooser::Selected() const {
  int row = browser_->value();
  if (row < 1 || row > static_cast<int>(listed_.size())) return -1;
  return listed_[row - 1];
}

void ListChooser::Choose() {
  int chosen = Selected();
  if (chosen < 0 && !listed_.empty()) chosen = listed_[0];
  if (chosen < 0) return;  // nothing listed: keep the window open for other input
  result_ = chosen;
  win_->hide();
}

void ListChooser::Cancel() {
  result_ = -1;
  win_->hide();
}

void ListChooser::cb_input(Fl_Widget* w, void* v) {
  static_cast<ListChooser*>(v)->Filter(static_cast<Fl_Input*>(w)->value());
}

void ListChooser::cb_browser(Fl_Widget*, void* v) { static_cast<ListChooser*>(v)->Choose(); }

void ListChooser::cb_ok(Fl_Widget*, void* v) { static_cast<ListChooser*>(v)->Choose(); }

void ListChooser::cb_cancel(Fl_Widget*, void* v) { static_cast<ListChooser*>(v)->Cancel(); }
