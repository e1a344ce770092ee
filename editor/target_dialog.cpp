#include "editor/target_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Grid.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Return_Button.H>

#include "editor/dialogs.h"

namespace {

constexpr int kRowH = 28, kLabelH = 20, kMargin = 10, kGap = 6, kButtonW = 110;
constexpr int kGridRows = 4;
// The browser's columns: part, code, internal RAM, external RAM, core.
const int kColumns[] = {140, 110, 120, 120, 0};
const char* const kIram[] = {"128", "256"};

std::string CoreText(int clocks) {
  return clocks == 1 ? "1 Takt" : std::to_string(clocks) + " Takte";
}

Fl_Box* Label(const char* text) {
  Fl_Box* b = new Fl_Box(0, 0, 0, 0, text);
  b->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return b;
}

int CustomIndex() { return static_cast<int>(TargetParts().size()) - 1; }

}  // namespace

TargetDialog::TargetDialog(const TargetSettings& t, const std::string& scope) : scope_(scope) {
  const int W = 640, H = 540;
  win_ = new Fl_Double_Window(W, H, "Zielsystem");
  win_->user_data(this);
  win_->callback(cb_window, this);  // Escape and the window manager's close button

  Fl_Flex* column = new Fl_Flex(0, 0, W, H, Fl_Flex::COLUMN);
  column->margin(kMargin);
  column->gap(kGap);
  Fl_Box* scope_box = new Fl_Box(0, 0, 0, 0);
  scope_box->label(scope_.c_str());
  scope_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  column->fixed(scope_box, kLabelH);

  browser_ = new Fl_Hold_Browser(0, 0, 0, 0);
  browser_->column_widths(kColumns);
  browser_->column_char('\t');
  browser_->add("@bBaustein\t@bCode (Byte)\t@bInterner RAM\t@bExterner RAM\t@bKern");
  for (const TargetPart& p : TargetParts()) browser_->add(p.name);
  browser_->callback(cb_browser, this);
  browser_->when(FL_WHEN_CHANGED);

  note_ = new Fl_Box(0, 0, 0, 0);
  note_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  column->fixed(note_, kLabelH);

  // Label and field, twice a row: the sizes of "Eigenes", then model, clock and stack.
  Fl_Grid* grid = new Fl_Grid(0, 0, 0, 0);
  grid->layout(kGridRows, 4, 0, kGap);
  code_ = new Fl_Int_Input(0, 0, 0, 0);
  iram_ = new Fl_Choice(0, 0, 0, 0);
  for (const char* s : kIram) iram_->add(s);
  xram_ = new Fl_Int_Input(0, 0, 0, 0);
  clocks_ = new Fl_Int_Input(0, 0, 0, 0);
  model_ = new Fl_Choice(0, 0, 0, 0);
  for (MemoryModel m : {MemoryModel::Small, MemoryModel::Medium, MemoryModel::Large})
    model_->add(ModelName(m));
  clock_ = new Fl_Input(0, 0, 0, 0);
  stack_ = new Fl_Int_Input(0, 0, 0, 0);
  const struct {
    const char* label;
    Fl_Widget* field;
    int row, col;
  } cells[] = {
      {"Code (Byte):", code_, 0, 0},          {"Interner RAM:", iram_, 0, 2},
      {"Externer RAM:", xram_, 1, 0},         {"Takte je Zyklus:", clocks_, 1, 2},
      {"Speichermodell:", model_, 2, 0},      {"Taktfrequenz:", clock_, 2, 2},
      {"Stack-Reserve (Byte):", stack_, 3, 0},
  };
  for (const auto& c : cells) {
    grid->widget(Label(c.label), c.row, c.col);
    grid->widget(c.field, c.row, c.col + 1);
  }
  for (int r = 0; r < kGridRows; ++r) {
    grid->row_height(r, kRowH);
    grid->row_weight(r, 0);
  }
  for (int c : {0, 2}) {
    grid->col_width(c, 160);
    grid->col_weight(c, 0);
  }
  grid->end();
  column->fixed(grid, kGridRows * kRowH + (kGridRows - 1) * kGap);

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
  // The rows get their sizes now, so that the table can scroll to the part before it is
  // first drawn (a table of no height would scroll the part to its top line).
  column->layout();
  win_->resizable(column);
  // The fixed rows and a few lines of the table.
  win_->size_range(620, 2 * kMargin + 4 * kLabelH + 5 * kRowH + kGridRows * kRowH + 8 * kGap);
  win_->end();

  custom_code_ = std::to_string(t.code_size);
  custom_xram_ = std::to_string(t.xram_size);
  custom_clocks_ = std::to_string(t.clocks_per_cycle);
  custom_iram_ = t.iram_size > 128 ? 1 : 0;
  FillCustomRow();
  model_->value(static_cast<int>(t.model));
  clock_->value(FormatClockHz(t.clock_hz).c_str());
  stack_->value(std::to_string(t.stack_reserve).c_str());
  int index = 0;
  for (const TargetPart& p : TargetParts()) {
    if (FindTargetPart(t.part) == &p) break;
    ++index;
  }
  SelectPart(index < static_cast<int>(TargetParts().size()) ? index : 0);
}

TargetDialog::~TargetDialog() { delete win_; }

TargetDialog* TargetDialog::Showing() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->callback() == cb_window && w->shown()) return static_cast<TargetDialog*>(w->user_data());
  return nullptr;
}

// The table's row of "Eigenes" shows what was typed.
void TargetDialog::FillCustomRow() {
  const std::string row = std::string(kCustomPart) + "\t" + custom_code_ + "\t" +
                          kIram[custom_iram_] + "\t" + custom_xram_ + "\t" +
                          (custom_clocks_ == "1" ? "1 Takt" : custom_clocks_ + " Takte");
  browser_->text(CustomIndex() + 2, row.c_str());
  for (int i = 0; i < CustomIndex(); ++i) {
    const TargetPart& p = TargetParts()[static_cast<size_t>(i)];
    const std::string line = std::string(p.name) + "\t" + std::to_string(p.code_size) + "\t" +
                             std::to_string(p.iram_size) + "\t" + std::to_string(p.xram_size) +
                             "\t" + CoreText(p.clocks_per_cycle);
    browser_->text(i + 2, line.c_str());
  }
}

void TargetDialog::ShowSizes() {
  const bool custom = part_ == CustomIndex();
  const TargetPart& p = TargetParts()[static_cast<size_t>(part_)];
  if (custom) {
    code_->value(custom_code_.c_str());
    iram_->value(custom_iram_);
    xram_->value(custom_xram_.c_str());
    clocks_->value(custom_clocks_.c_str());
  } else {
    code_->value(std::to_string(p.code_size).c_str());
    iram_->value(p.iram_size > 128 ? 1 : 0);
    xram_->value(std::to_string(p.xram_size).c_str());
    clocks_->value(std::to_string(p.clocks_per_cycle).c_str());
  }
  for (Fl_Widget* w : {static_cast<Fl_Widget*>(code_), static_cast<Fl_Widget*>(iram_),
                       static_cast<Fl_Widget*>(xram_), static_cast<Fl_Widget*>(clocks_)}) {
    if (custom)
      w->activate();
    else
      w->deactivate();
  }
  note_text_ = p.note;
  note_->label(note_text_.c_str());
  note_->redraw();
}

void TargetDialog::SelectPart(int index) {
  if (index < 0 || index > CustomIndex()) return;
  // Leaving "Eigenes" keeps what was typed there.
  if (part_ == CustomIndex() && index != part_) {
    custom_code_ = code_->value();
    custom_xram_ = xram_->value();
    custom_clocks_ = clocks_->value();
    custom_iram_ = iram_->value() > 0 ? 1 : 0;
    FillCustomRow();
  }
  part_ = index;
  browser_->select(index + 2);
  // Before the window is laid out the browser has no height to scroll in.
  if (win_->shown()) browser_->make_visible(index + 2);
  ShowSizes();
}

bool TargetDialog::Read(TargetSettings* out, std::string* error) const {
  TargetSettings t = *out;
  const TargetPart& p = TargetParts()[static_cast<size_t>(part_)];
  const std::pair<const char*, std::string> fields[] = {
      {"baustein", p.name},
      {"modell", model_->text() ? model_->text() : ""},
      {"takt", clock_->value()},
      {"stack", stack_->value()},
  };
  for (const auto& f : fields)
    if (!SetTargetKey(&t, f.first, f.second, error)) return false;
  if (part_ == CustomIndex()) {
    const std::pair<const char*, std::string> sizes[] = {
        {"code", code_->value()},
        {"iram", iram_->text() ? iram_->text() : ""},
        {"xram", xram_->value()},
        {"takte", clocks_->value()},
    };
    for (const auto& f : sizes)
      if (!SetTargetKey(&t, f.first, f.second, error)) return false;
  }
  const std::string problem = TargetProblem(t);
  if (!problem.empty()) {
    *error = problem;
    return false;
  }
  *out = t;
  return true;
}

bool TargetDialog::Run(TargetSettings* out) {
  confirmed_ = false;
  result_ = *out;
  dlg_run_modal(win_, [](void* v) {
    TargetDialog* d = static_cast<TargetDialog*>(v);
    d->browser_->topline(1);
    d->browser_->make_visible(d->part_ + 2);
    d->browser_->take_focus();
  }, this);
  if (confirmed_) *out = result_;
  return confirmed_;
}

void TargetDialog::Confirm() {
  std::string error;
  TargetSettings t = result_;
  if (!Read(&t, &error)) {
    dlg_alert("Zielsystem: %s", error.c_str());
    return;
  }
  result_ = t;
  confirmed_ = true;
  win_->hide();
}

void TargetDialog::Cancel() {
  confirmed_ = false;
  win_->hide();
}

void TargetDialog::cb_window(Fl_Widget*, void* v) { static_cast<TargetDialog*>(v)->Cancel(); }

void TargetDialog::cb_ok(Fl_Widget*, void* v) { static_cast<TargetDialog*>(v)->Confirm(); }

void TargetDialog::cb_browser(Fl_Widget*, void* v) {
  TargetDialog* d = static_cast<TargetDialog*>(v);
  const int line = d->browser_->value();
  // The heading is no part: the selection goes back to the part chosen.
  if (line < 2) {
    d->browser_->select(d->part_ + 2);
    return;
  }
  d->SelectPart(line - 2);
}
