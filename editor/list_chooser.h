// A small modal window that lets the user pick one entry of a list: a field above the
// list filters it while the user types (see FilterList), Up and Down move the selection,
// Enter or a double click chooses, Escape cancels.
#pragma once
#include <string>
#include <vector>

class Fl_Button;
class Fl_Double_Window;
class Fl_Hold_Browser;
class Fl_Input;
class Fl_Widget;

class ListChooser {
 public:
  ListChooser(const char* title, std::vector<std::string> items);
  ~ListChooser();
  ListChooser(const ListChooser&) = delete;
  ListChooser& operator=(const ListChooser&) = delete;

  // Shows the window modally and waits; returns the index of the chosen entry in the
  // list given, or -1 when the user cancelled.
  int Run();
  // The chooser that Run() shows at this moment, or null. Tests answer through it.
  static ListChooser* Showing();

  // What the widgets do, callable directly as well.
  void Filter(const char* typed);  // typing into the field
  void Move(int rows);             // Up (-1) and Down (+1)
  void Choose();                   // Enter: the selected row, else the first one
  void Cancel();                   // Escape

  // Indexes into the list given, of the rows shown, top to bottom.
  const std::vector<int>& Listed() const { return listed_; }
  // The selected row's index into the list given, or -1.
  int Selected() const;

  Fl_Double_Window* window() { return win_; }
  Fl_Input* input() { return input_; }
  Fl_Hold_Browser* browser() { return browser_; }
  Fl_Button* choose_button() { return ok_; }
  Fl_Button* cancel_button() { return cancel_; }

 private:
  static void cb_input(Fl_Widget*, void*);
  static void cb_browser(Fl_Widget*, void*);
  static void cb_ok(Fl_Widget*, void*);
  static void cb_cancel(Fl_Widget*, void*);

  std::string title_;
  std::vector<std::string> items_;
  std::vector<int> listed_;
  int result_ = -1;
  Fl_Double_Window* win_ = nullptr;
  Fl_Input* input_ = nullptr;
  Fl_Hold_Browser* browser_ = nullptr;
  Fl_Button* ok_ = nullptr;
  Fl_Button* cancel_ = nullptr;
};
