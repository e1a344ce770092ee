// The input dialog with offers: a line to confirm or edit ("Befehl zum Download:"), and
// under it a list of lines to start from (the flashers' presets, the last commands) that
// put their text into the field when chosen. The dialog seam shows it (dlg_input_offers).
#pragma once
#include <string>
#include <vector>

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Input;
class Fl_Widget;

// One entry of the list: its label, the line it puts into the field, and a hint shown
// while it is chosen ("" none).
struct DlgOffer {
  std::string label;
  std::string text;
  std::string note;
};

class OfferDialog {
 public:
  OfferDialog(const char* label, const char* deflt, const char* offers_label,
              const std::vector<DlgOffer>& offers);
  ~OfferDialog();
  OfferDialog(const OfferDialog&) = delete;
  OfferDialog& operator=(const OfferDialog&) = delete;

  // Shows the dialog modally and waits; the confirmed line (valid until the dialog goes),
  // or null when cancelled (also Escape and the window's close box).
  const char* Run();
  // The dialog that Run() shows at this moment, or null. Tests answer through it.
  static OfferDialog* Showing();

  // What the widgets do, callable directly as well.
  void Pick(int index);  // an entry of the list: its text into the field
  void Confirm();        // "OK", Enter
  void Cancel();         // "Abbrechen", Escape

  Fl_Double_Window* window() { return win_; }
  Fl_Input* input() { return input_; }
  Fl_Choice* choice() { return choice_; }
  Fl_Box* note() { return note_; }

 private:
  static void cb_window(Fl_Widget*, void*);
  static void cb_choice(Fl_Widget*, void*);
  static void cb_ok(Fl_Widget*, void*);

  std::vector<DlgOffer> offers_;
  std::string label_, offers_label_, note_text_, result_;
  bool confirmed_ = false;
  Fl_Double_Window* win_ = nullptr;
  Fl_Input* input_ = nullptr;
  Fl_Choice* choice_ = nullptr;
  Fl_Box* note_ = nullptr;
  Fl_Button* ok_ = nullptr;
  Fl_Button* cancel_ = nullptr;
};
