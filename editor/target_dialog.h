// "Zielsystem": the dialog that chooses the target chip from the table of parts (or
// "Eigenes" with sizes typed in), the memory model, the clock and the stack to reserve.
// Rows and fields are laid out by the toolkit's flex and grid containers, so that every
// field stays in view down to the dialog's smallest size.
#pragma once
#include <string>

#include "core/targets.h"

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Hold_Browser;
class Fl_Input;
class Fl_Widget;

class TargetDialog {
 public:
  // `scope` says what the settings are for ("Projekt --blink--", or the default).
  TargetDialog(const TargetSettings& t, const std::string& scope);
  ~TargetDialog();
  TargetDialog(const TargetDialog&) = delete;
  TargetDialog& operator=(const TargetDialog&) = delete;

  // Shows the dialog modally and waits. True when "OK" took settings that can be used;
  // they are then in `out`.
  bool Run(TargetSettings* out);
  // The dialog that Run() shows at this moment, or null. Tests answer through it.
  static TargetDialog* Showing();

  // What the widgets do, callable directly as well.
  // Selects the part at `index` of TargetParts(); the size fields show its figures and
  // can be typed into only for "Eigenes".
  void SelectPart(int index);
  // "OK", Enter: settings that do not read or cannot be used are told (the dialog stays).
  void Confirm();
  // "Abbrechen", Escape.
  void Cancel();

  // The settings as the fields give them; false with a German reason.
  bool Read(TargetSettings* t, std::string* error) const;
  // The part selected, an index of TargetParts().
  int SelectedPart() const { return part_; }

  Fl_Double_Window* window() { return win_; }
  Fl_Hold_Browser* parts() { return browser_; }
  Fl_Input* code_input() { return code_; }
  Fl_Choice* iram_choice() { return iram_; }
  Fl_Input* xram_input() { return xram_; }
  Fl_Input* clocks_input() { return clocks_; }
  Fl_Choice* model_choice() { return model_; }
  Fl_Input* clock_input() { return clock_; }
  Fl_Input* stack_input() { return stack_; }
  Fl_Button* ok_button() { return ok_; }

 private:
  static void cb_window(Fl_Widget*, void*);
  static void cb_browser(Fl_Widget*, void*);
  static void cb_ok(Fl_Widget*, void*);
  void ShowSizes();
  void FillCustomRow();

  std::string scope_;
  std::string note_text_;
  // What was typed for "Eigenes", kept while another part is shown.
  std::string custom_code_, custom_xram_, custom_clocks_;
  int custom_iram_ = 1;  // index of iram_: 0 for 128, 1 for 256
  int part_ = 0;
  bool confirmed_ = false;
  TargetSettings result_;
  Fl_Double_Window* win_ = nullptr;
  Fl_Hold_Browser* browser_ = nullptr;
  Fl_Box* note_ = nullptr;
  Fl_Input* code_ = nullptr;
  Fl_Choice* iram_ = nullptr;
  Fl_Input* xram_ = nullptr;
  Fl_Input* clocks_ = nullptr;
  Fl_Choice* model_ = nullptr;
  Fl_Input* clock_ = nullptr;
  Fl_Input* stack_ = nullptr;
  Fl_Button* ok_ = nullptr;
  Fl_Button* cancel_ = nullptr;
};
