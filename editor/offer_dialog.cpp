/*
 * Asks for one line of text in a modal window, with a list of offers under the field when there
 * are some. The constructor builds the widgets, and Run shows the window and handles events until
 * it is hidden. Confirm and Cancel record the outcome in confirmed_ and hide the window, which
 * lets Run return. Pick only fills the field, so the user can still edit an offer before
 * confirming.
 */
#include "editor/offer_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include "core/menulabel.h"

namespace {

constexpr int kRowH = 28, kLabelH = 20, kMargin = 10, kGap = 8, kButtonW = 110;
// An entry of the list shows at most this many characters; its whole text goes into the field.
constexpr size_t kLabelChars = 120;
const char kHint[] = "Eine Vorlage setzt ihren Befehl ins Feld.";

}  // namespace

OfferDialog::OfferDialog(const char* label, const char* deflt, const char* offers_label,
                         const std::vector<DlgOffer>& offers)
    : offers_(offers), label_(label ? label : ""), offers_label_(offers_label ? offers_label : "") {
  const bool listed = !offers_.empty();
  const int W = 640;
  // Offers add a row, a note line and two gaps: 28 + 20 + 16 = 64 pixels.
  const int H = 2 * kMargin + kLabelH + kRowH + kRowH + (listed ? kRowH + kLabelH + 2 * kGap : 0) +
                2 * kGap;
  win_ = new Fl_Double_Window(W, H);
  win_->copy_label(label_.c_str());
  win_->user_data(this);
  win_->callback(cb_window, this);  // Escape and the window manager's close button

  Fl_Flex* column = new Fl_Flex(0, 0, W, H, Fl_Flex::COLUMN);
  column->margin(kMargin);
  column->gap(kGap);
  Fl_Box* prompt = new Fl_Box(0, 0, 0, 0);
  // label() keeps the pointer and copies nothing, so label_ must stay unchanged while the box
  // exists.
  prompt->label(label_.c_str());
  prompt->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  column->fixed(prompt, kLabelH);
  input_ = new Fl_Input(0, 0, 0, 0);
  input_->value(deflt ? deflt : "");
  column->fixed(input_, kRowH);

  if (listed) {
    Fl_Flex* row = new Fl_Flex(Fl_Flex::ROW);
    row->gap(kGap);
    Fl_Box* what = new Fl_Box(0, 0, 0, 0);
    what->label(offers_label_.c_str());
    what->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    int lw = 0, lh = 0;
    what->measure_label(lw, lh);
    row->fixed(what, lw + 4);
    choice_ = new Fl_Choice(0, 0, 0, 0);
    // Pick uses the menu index as an index into offers_, so entries must stay in that order, one
    // for each offer. An unescaped '/' would make add() open a submenu and shift the indexes.
    for (const DlgOffer& o : offers_) choice_->add(MenuItemLiteral(CutForDisplay(o.label, kLabelChars)).c_str());
    choice_->value(static_cast<const Fl_Menu_Item*>(nullptr));  // nothing chosen yet
    choice_->when(FL_WHEN_RELEASE_ALWAYS);  // choosing the same entry again puts it back
    choice_->callback(cb_choice, this);
    row->end();
    column->fixed(row, kRowH);
    note_ = new Fl_Box(0, 0, 0, 0);
    note_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    note_->labelsize(12);
    note_->label(kHint);
    column->fixed(note_, kLabelH);
  }

  new Fl_Box(0, 0, 0, 0);  // takes what room is left
  Fl_Flex* buttons = new Fl_Flex(Fl_Flex::ROW);
  buttons->gap(kGap);
  new Fl_Box(0, 0, 0, 0);
  ok_ = new Fl_Return_Button(0, 0, 0, 0, "OK");
  ok_->callback(cb_ok, this);
  cancel_ = new Fl_Button(0, 0, 0, 0, "Abbrechen");
  cancel_->callback(cb_window, this);
  buttons->fixed(ok_, kButtonW);
  buttons->fixed(cancel_, kButtonW);
  buttons->end();
  column->fixed(buttons, kRowH);
  column->end();
  win_->resizable(column);
  // Equal minimum and maximum height leave only the width adjustable, from 420 pixels up; the
  // maximum of 0 means no limit.
  win_->size_range(420, H, 0, H);
  win_->end();
}

// Deletes the child widgets too. The strings their labels point to are members and outlive them.
OfferDialog::~OfferDialog() { delete win_; }

// The callback is compared before the cast, because the user data of other windows may be of a
// different type.
OfferDialog* OfferDialog::Showing() {
  // The dialog's window carries it as its user data.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->callback() == cb_window && w->shown()) return static_cast<OfferDialog*>(w->user_data());
  return nullptr;
}

const char* OfferDialog::Run() {
  // Reset so that a second run cannot return an earlier answer.
  confirmed_ = false;
  win_->set_modal();
  win_->hotspot(win_);
  win_->show();
  input_->take_focus();
  input_->insert_position(input_->size());
  while (win_->shown()) Fl::wait();
  // Null means cancelled; a confirmed empty field gives an empty string. The pointer refers to
  // result_, so it lasts until the next Confirm or the end of the dialog.
  return confirmed_ ? result_.c_str() : nullptr;
}

// Fl_Choice reports -1 while nothing is chosen, which the range test turns away. Setting the
// choice's value runs no callback, so Pick does not call itself.
void OfferDialog::Pick(int index) {
  if (index < 0 || static_cast<size_t>(index) >= offers_.size()) return;
  const DlgOffer& o = offers_[static_cast<size_t>(index)];
  if (choice_) choice_->value(index);
  input_->value(o.text.c_str());
  input_->take_focus();
  input_->insert_position(input_->size());
  if (note_) {
    // Held in a member because the label keeps only the pointer. An offer without a note brings
    // the general hint back.
    note_text_ = o.note.empty() ? kHint : o.note;
    note_->label(note_text_.c_str());
    note_->redraw();
  }
}

void OfferDialog::Confirm() {
  result_ = input_->value();
  confirmed_ = true;
  win_->hide();
}

void OfferDialog::Cancel() {
  confirmed_ = false;
  win_->hide();
}

void OfferDialog::cb_window(Fl_Widget*, void* v) { static_cast<OfferDialog*>(v)->Cancel(); }

void OfferDialog::cb_ok(Fl_Widget*, void* v) { static_cast<OfferDialog*>(v)->Confirm(); }

// The toolkit has already set the new value when this runs.
void OfferDialog::cb_choice(Fl_Widget* w, void* v) {
  static_cast<OfferDialog*>(v)->Pick(static_cast<Fl_Choice*>(w)->value());
}
