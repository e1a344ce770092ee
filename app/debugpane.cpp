/*
 * Builds the debug pane's widgets, fills them from each stop and passes the user's actions on
 * through the std::function members. Registers go through Show, which compares with the state kept
 * in last_ to colour changes. The views go through ShowViews, which copies the model and marks
 * every view stale; FillShown then fills only the tab on top, and OnTab fills another when it is
 * chosen. Clear returns the pane to the state without a session. The callbacks are looked up when
 * an event comes, so the owner may set or change them after construction.
 */
#include "app/debugpane.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/Fl_Grid.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>

#include <algorithm>
#include <cstdio>

#include "app/codetable.h"
#include "app/memtable.h"
#include "app/panemetrics.h"
#include "app/sfrtable.h"
#include "app/watchtable.h"
#include "core/cycletime.h"
#include "core/memspace.h"
#include "core/menulabel.h"
#include "core/numparse.h"
#include "editor/dialogs.h"
#include "workspace/debugmodel.h"

namespace {

constexpr int kRow = 18;
constexpr int kColGap = 6;  // as the sheet's widths count it
constexpr int kFlagsPerRow = 4;
constexpr int kFont = FL_COURIER, kSize = 12;
constexpr int kMargin = 6, kGap = 6;
constexpr int kButtonH = 24, kButtonGap = 4;
constexpr int kMessageLines = 3;
constexpr int kTabRow = 24;
constexpr int kFieldH = 24;
constexpr int kScrollBar = 16;
constexpr int kSheetRows = 9;
// The tallest column sets the nine rows: the bank's heading and R0 to R7. That makes 9 * 18 + 8 =
// 170 pixels, without a sideways scroll bar.
constexpr int kSheetH = kSheetRows * kRow + 4 + 4;

// Indexed by Field, so the order must follow that enum; kTimeNames and kViewNames follow Time and
// View in the same way.
const char* const kNames[DebugPane::kFieldCount] = {
    "PC", "A", "B", "PSW", "SP", "DPTR", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
    "P0", "P1", "P2", "P3", "Takte"};
const char* const kTimeNames[DebugPane::kTimeCount] = {"Zeit", "seit Halt", "Stoppuhr"};
const char* const kViewNames[DebugPane::kViewCount] = {"Beobachten", "Lokale", "Aufrufe", "IRAM",
                                                       "SFR", "XRAM", "Code"};

// The 16-bit values and the clock count have no binary cell; their bin_ entry stays null, which
// Show and Clear test for.
bool HasBinary(int f) { return f != DebugPane::kPC && f != DebugPane::kDPTR && f != DebugPane::kClocks; }

std::string HexText(unsigned v, int digits) {
  char b[16];
  snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

std::string BinText(unsigned v) {
  std::string s;
  for (int bit = 7; bit >= 0; --bit) s += (v >> bit) & 1 ? '1' : '0';
  return s;
}

// The clocks have no case here and would come back as 0; Show handles them apart because it prints
// them in decimal.
unsigned FieldValue(const CpuState& s, int f) {
  switch (f) {
    case DebugPane::kPC: return s.pc;
    case DebugPane::kA: return s.a;
    case DebugPane::kB: return s.b;
    case DebugPane::kPSW: return s.psw;
    case DebugPane::kSP: return s.sp;
    case DebugPane::kDPTR: return s.dptr;
    default: break;
  }
  // The subtraction works only while R0 to R7 and P0 to P3 stand in unbroken order in Field: kR3
  // reads s.r[3].
  if (f >= DebugPane::kR0 && f <= DebugPane::kR7) return s.r[f - DebugPane::kR0];
  if (f >= DebugPane::kP0 && f <= DebugPane::kP3) return s.port[f - DebugPane::kP0];
  return 0;
}

// The new box joins whatever FLTK group is open, which then owns it, so this must run between the
// group's construction and its end().
Fl_Box* Cell(int x, int y, int w, Fl_Font font, Fl_Align align, int size = kSize) {
  Fl_Box* b = new Fl_Box(x, y, w, kRow);
  b->labelfont(font);
  b->labelsize(size);
  b->align(align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return b;
}

// A button that leaves the keyboard with the editor.
Fl_Button* PaneButton(const char* label) {
  Fl_Button* b = new Fl_Button(0, 0, 0, kButtonH, label);
  b->labelsize(kSize);
  b->clear_visible_focus();
  return b;
}

// A row of the views: a label, a field and a button, in a row of their own.
Fl_Flex* FieldRow(int x, int y, int w) {
  // The row comes back open, so widgets made next land in it until the caller ends it.
  Fl_Flex* row = new Fl_Flex(x, y, w, kFieldH, Fl_Flex::ROW);
  row->gap(4);
  return row;
}

// A column inside a view's tab.
Fl_Flex* ViewColumn(int x, int y, int w, int h, const char* label) {
  Fl_Flex* col = new Fl_Flex(x, y, w, h, Fl_Flex::COLUMN);
  col->copy_label(label);
  col->labelsize(kSize);
  col->margin(2);
  col->gap(2);
  return col;
}

}  // namespace

namespace {

// The widest button label with the button's frame around it.
int ButtonWidth() {
  // A sample of the labels set in the constructor; a new label wider than these must be added
  // here, or the pane's least width will be too small for it.
  static const char* const kLongest[] = {"Prozedurschritt", "Zur\xC3\xBC" "cksetzen", "Bis Cursor"};
  fl_font(FL_HELVETICA, kSize);
  int label = 0;
  for (const char* l : kLongest) label = std::max(label, static_cast<int>(fl_width(l)));
  return label + 16;
}

int ButtonsWide(int cols) { return cols * ButtonWidth() + (cols - 1) * kButtonGap + 2 * kMargin; }

// The buttons in the order they are laid out, row by row.
const DebugPane::Button kButtonOrder[] = {
    DebugPane::kStep,     DebugPane::kStepOver, DebugPane::kStepOut, DebugPane::kRunToCursor,
    DebugPane::kContinue, DebugPane::kHalt,     DebugPane::kReset,   DebugPane::kQuit};

}  // namespace

int DebugPane::MinWidth() {
  // The buttons' labels, three a row; the values and the views scroll sideways below
  // the pane's full width.
  return ButtonsWide(3);
}

int DebugPane::Width() {
  // A memory view: the address, 16 bytes, their characters, the frame, a scroll bar.
  const int row = DebugTable::CharsWide(6) + 8 + 16 * (DebugTable::CharsWide(2) + 5) + 5 +
                  DebugTable::CharsWide(16) + 8 + 4 + kScrollBar + 4;
  return std::max(MinWidth(), std::max(DebugPaneSheet().w + kScrollBar, row) + 2 * kMargin) + 20;
}

DebugPane::DebugPane(int x, int y, int w, int h)
    : Fl_Flex(x, y, w, h, Fl_Flex::COLUMN), model_(std::make_unique<DebugModel>()) {
  box(FL_FLAT_BOX);
  margin(kMargin);
  gap(kGap);

  // The buttons, four a row: the steps above, the run and the session below.
  static const char* const kLabels[kButtonCount] = {
      "Schritt", "Weiter", "Anhalten", "Zur\xC3\xBC" "cksetzen", "Beenden", "Prozedurschritt",
      "R\xC3\xBC" "cksprung", "Bis Cursor"};
  button_grid_ = new Fl_Grid(0, 0, w, 2 * kButtonH + kButtonGap);
  for (Button b : kButtonOrder) {
    Fl_Button* btn = PaneButton(kLabels[b]);
    btn->callback(OnButton, this);
    buttons_[b] = btn;
  }
  button_grid_->end();

  message_ = new Fl_Box(0, 0, w, kMessageLines * (kSize + 4));
  message_->labelsize(kSize);
  message_->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  fixed(message_, message_->h());

  BuildValues(w);
  BuildViews(w, h);
  // Closes the pane, so widgets made later don't become its children. Fit, layout and Clear come
  // after the Build methods because they reach into the widgets made there.
  end();
  Fit(w);
  layout();
  Clear();
}

// Chooses the layout for a width, and touches the grid or the sheet's height only when the choice
// changes. button_cols_ and sheet_h_ start at 0, so the first call always sets both.
void DebugPane::Fit(int w) {
  const int cols = w >= ButtonsWide(4) ? 4 : 3;
  if (cols != button_cols_) {
    button_cols_ = cols;
    // Rounds up: eight buttons take two rows of four, or three rows of three with one cell empty.
    const int rows = (kButtonCount + cols - 1) / cols;
    button_grid_->clear_layout();
    button_grid_->layout(rows, cols, 0, kButtonGap);
    for (int i = 0; i < kButtonCount; ++i) {
      Fl_Button* b = buttons_[kButtonOrder[i]];
      // A cell takes its widget's size as its least: the grid shares out the width.
      b->size(0, kButtonH);
      button_grid_->widget(b, i / cols, i % cols);
      b->show();  // clear_layout hid them
    }
    fixed(button_grid_, rows * kButtonH + (rows - 1) * kButtonGap);
  }
  // The sideways scroll bar would cover the bottom of the sheet, so a narrow pane gives it 186
  // pixels instead of 170.
  const int sheet = w - 2 * kMargin >= DebugPaneSheet().w ? kSheetH : kSheetH + kScrollBar;
  if (sheet != sheet_h_) {
    sheet_h_ = sheet;
    fixed(values_, sheet);
  }
}

void DebugPane::resize(int x, int y, int w, int h) {
  const int cols = button_cols_;
  // Fit goes before the base class's resize, which shares out the height using the fixed sizes
  // that Fit sets.
  Fit(w);
  Fl_Flex::resize(x, y, w, h);
  // The grid may keep its size while its columns change.
  if (cols != button_cols_) button_grid_->layout();
}

// Defined here because the unique_ptr needs the complete DebugModel to delete it, and the header
// only declares that type.
DebugPane::~DebugPane() = default;

// The registers in three columns on a sheet of their own size, scrolled when the pane is
// narrower.
void DebugPane::BuildValues(int w) {
  const PaneSheet& z = DebugPaneSheet();
  values_ = new Fl_Scroll(0, 0, w, kSheetH);
  values_->box(FL_FLAT_BOX);
  // FLTK children have window coordinates, not ones relative to their group, so positions start
  // from the scroll area's own corner.
  const int sx = values_->x(), sy = values_->y();
  Fl_Group* sheet = new Fl_Group(sx, sy, z.w, kSheetH - 4);
  sheet->resizable(nullptr);  // its rows keep their places
  const int col_x[3] = {sx + 2, sx + 2 + z.col + kColGap, sx + 2 + 2 * (z.col + kColGap)};
  auto row = [&](int f, int cx, int cy) {
    Cell(cx, cy, z.name, FL_HELVETICA_BOLD, FL_ALIGN_LEFT)->label(kNames[f]);
    hex_[f] = Cell(cx + z.name, cy, z.hex, kFont, FL_ALIGN_LEFT);
    if (HasBinary(f)) bin_[f] = Cell(cx + z.name + z.hex, cy, z.bin, kFont, FL_ALIGN_LEFT);
  };
  // PC, A, B, PSW with its flags, SP, DPTR.
  int cy = sy + 2;
  for (int f : {kPC, kA, kB, kPSW}) {
    row(f, col_x[0], cy);
    cy += kRow;
  }
  // Flag 5 goes to the second row, second column; the eight take two rows, which cy then skips.
  for (int i = 0; i < 8; ++i)
    flag_[i] = Cell(col_x[0] + (i % kFlagsPerRow) * z.flag, cy + (i / kFlagsPerRow) * kRow, z.flag,
                    kFont, FL_ALIGN_LEFT, kSize - 1);
  cy += 2 * kRow;
  for (int f : {kSP, kDPTR}) {
    row(f, col_x[0], cy);
    cy += kRow;
  }
  // The register bank and R0-R7.
  cy = sy + 2;
  bank_ = Cell(col_x[1], cy, z.col, FL_HELVETICA_BOLD, FL_ALIGN_LEFT);
  cy += kRow;
  for (int f = kR0; f <= kR7; ++f, cy += kRow) row(f, col_x[1], cy);
  // The ports, then the clocks and the time.
  cy = sy + 2;
  for (int f = kP0; f <= kP3; ++f, cy += kRow) row(f, col_x[2], cy);
  cy += 4;
  Cell(col_x[2], cy, z.time_name, FL_HELVETICA_BOLD, FL_ALIGN_LEFT)->label(kNames[kClocks]);
  hex_[kClocks] = Cell(col_x[2] + z.time_name, cy, z.time + z.zero, kFont, FL_ALIGN_LEFT);
  cy += kRow;
  for (int t = 0; t < kTimeCount; ++t, cy += kRow) {
    Cell(col_x[2], cy, z.time_name, FL_HELVETICA_BOLD, FL_ALIGN_LEFT)->label(kTimeNames[t]);
    time_[t] = Cell(col_x[2] + z.time_name, cy, z.time, kFont, FL_ALIGN_LEFT, kSize - 1);
  }
  // After the loop cy is one row past the last time, so cy - kRow is the stopwatch's row. This
  // holds only while kStopwatch is the last time in Time.
  stopwatch_ = new Fl_Button(col_x[2] + z.time_name + z.time, cy - kRow + 1, z.zero, kRow - 2, "0");
  stopwatch_->labelsize(kSize - 1);
  stopwatch_->tooltip("Stoppuhr auf null setzen");
  stopwatch_->clear_visible_focus();
  stopwatch_->callback([](Fl_Widget*, void* d) {
    DebugPane* p = static_cast<DebugPane*>(d);
    if (p->on_stopwatch) p->on_stopwatch();
  }, this);
  sheet->end();
  values_->end();
}

// Builds one group per view inside the tabs and stores it in view_ under its enum value, which
// ShownView and ShowView rely on. The tabs appear in the order the groups are made here, the same
// as in View.
void DebugPane::BuildViews(int w, int h) {
  views_ = new Fl_Tabs(0, 0, w, h);
  views_->labelsize(kSize);
  views_->clear_visible_focus();
  views_->callback(OnTab, this);
  const int vx = views_->x(), vy = views_->y() + kTabRow, vw = w, vh = h - kTabRow;

  // Watches: a field for a new expression, the list.
  Fl_Flex* col = ViewColumn(vx, vy, vw, vh, kViewNames[kWatchView]);
  Fl_Flex* top = FieldRow(vx, vy, vw);
  watch_input_ = new Fl_Input(0, 0, 0, kFieldH);
  watch_input_->textfont(kFont);
  watch_input_->textsize(kSize - 1);
  watch_input_->tooltip("Ausdruck: C-Variable (auch s.x, a[2]), Assembler-Symbol (name, name:w) "
                        "oder Adresse (i:0x30, x:0x1000, c:0x100, b:0x20); Enter f\xC3\xBCgt hinzu");
  watch_input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
  watch_input_->callback(OnWatchInput, this);
  remove_watch_ = PaneButton("Entfernen");
  remove_watch_->callback(OnRemoveWatch, this);
  top->fixed(remove_watch_, 80);
  top->end();
  col->fixed(top, kFieldH);
  watches_ = new WatchTable(vx, vy, vw, vh);
  watches_->on_toggle = [this](const std::string& path) {
    if (on_toggle_row) on_toggle_row(path);
  };
  col->end();
  view_[kWatchView] = col;

  // Locals: which function, the list.
  col = ViewColumn(vx, vy, vw, vh, kViewNames[kLocalsView]);
  locals_head_ = new Fl_Box(0, 0, vw, kRow);
  locals_head_->labelsize(kSize);
  locals_head_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  col->fixed(locals_head_, kRow);
  locals_ = new WatchTable(vx, vy, vw, vh);
  locals_->on_toggle = watches_->on_toggle;
  col->end();
  view_[kLocalsView] = col;

  // The call chain.
  col = ViewColumn(vx, vy, vw, vh, kViewNames[kCallsView]);
  calls_ = new Fl_Hold_Browser(vx, vy, vw, vh);
  calls_->textfont(kFont);
  calls_->textsize(kSize - 1);
  calls_->clear_visible_focus();
  calls_->callback(OnCall, this);
  col->end();
  view_[kCallsView] = col;

  // The internal RAM with a key to its backgrounds.
  col = ViewColumn(vx, vy, vw, vh, kViewNames[kIramView]);
  iram_ = new MemTable(vx, vy, vw, vh, MemTable::kIram);
  iram_->on_write = [this](unsigned addr, const std::string& text) {
    if (on_write) on_write(MemSpace::Idata, addr, text);
  };
  Fl_Flex* key = FieldRow(vx, vy, vw);
  struct KeyItem {
    const char* label;
    Fl_Color color;
  } items[] = {{"aktive Bank", MemTable::kActiveBankColor}, {"Bank", MemTable::kBankColor},
               {"Bitbereich", MemTable::kBitColor}, {"Stapel", MemTable::kStackColor}};
  for (const KeyItem& it : items) {
    Fl_Box* b = new Fl_Box(0, 0, 0, kFieldH, it.label);
    b->box(FL_BORDER_BOX);
    b->color(it.color);
    b->labelsize(kSize - 1);
  }
  key->end();
  col->fixed(key, kRow + 2);
  col->end();
  view_[kIramView] = col;

  col = ViewColumn(vx, vy, vw, vh, kViewNames[kSfrView]);
  sfrs_ = new SfrTable(vx, vy, vw, vh);
  sfrs_->on_write = [this](unsigned addr, const std::string& text) {
    if (on_write) on_write(MemSpace::Sfr, addr, text);
  };
  col->end();
  view_[kSfrView] = col;

  // The external RAM with a field to go to an address.
  col = ViewColumn(vx, vy, vw, vh, kViewNames[kXramView]);
  top = FieldRow(vx, vy, vw);
  Fl_Box* at = new Fl_Box(0, 0, 0, kFieldH, "Adresse:");
  at->labelsize(kSize);
  at->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
  top->fixed(at, 60);
  xram_address_ = new Fl_Input(0, 0, 0, kFieldH);
  xram_address_->textfont(kFont);
  xram_address_->textsize(kSize - 1);
  xram_address_->tooltip("Adresse im externen RAM (1000, 0x1000, 1000h); Enter zeigt sie");
  xram_address_->when(FL_WHEN_ENTER_KEY_ALWAYS);
  xram_address_->callback(OnXramAddress, this);
  top->fixed(xram_address_, 90);
  // This empty box takes the width left over, since the label and the field beside it are fixed.
  new Fl_Box(0, 0, 0, kFieldH);
  top->end();
  col->fixed(top, kFieldH);
  xram_ = new MemTable(vx, vy, vw, vh, MemTable::kXram);
  xram_->on_write = [this](unsigned addr, const std::string& text) {
    if (on_write) on_write(MemSpace::Xdata, addr, text);
  };
  xram_->on_window = [this](unsigned first, unsigned last) {
    if (on_xram_window) on_xram_window(first, last);
  };
  col->end();
  view_[kXramView] = col;

  col = ViewColumn(vx, vy, vw, vh, kViewNames[kCodeView]);
  code_ = new CodeTable(vx, vy, vw, vh);
  col->end();
  view_[kCodeView] = col;

  for (WatchTable* t : {watches_, locals_})
    t->on_edit_done = [this] {
      if (on_done) on_done();
    };
  for (DebugTable* t : std::initializer_list<DebugTable*>{iram_, sfrs_, xram_})
    t->on_edit_done = [this] {
      if (on_done) on_done();
    };
  views_->end();
  // The views take the tabs' new size; the row of tabs keeps its height.
  views_->resizable(view_[kWatchView]);
  views_->value(view_[kWatchView]);
}

// Sets text and colour together and skips the redraw when neither differs. A value that was red
// and stays at 0x05 still gets through, because its colour must go back to normal. A null box is
// ignored.
void DebugPane::Put(Fl_Box* box, const std::string& text, bool changed) {
  if (!box) return;
  const Fl_Color c = changed ? kChangedColor : FL_FOREGROUND_COLOR;
  const char* old = box->label();
  if (c == box->labelcolor() && old && text == old) return;
  box->copy_label(text.c_str());
  box->labelcolor(c);
  box->redraw_label();
}

// Compares before last_ is replaced at the end. If A goes from 0x05 to 0x07, its hex and its
// binary 00000111 both turn red; without a state before, nothing does.
void DebugPane::Show(const CpuState& s) {
  for (int f = 0; f < kFieldCount; ++f) {
    if (f == kClocks) {
      Put(hex_[f], std::to_string(s.clocks), has_last_ && s.clocks != last_.clocks);
      continue;
    }
    const unsigned v = FieldValue(s, f);
    const bool changed = has_last_ && v != FieldValue(last_, f);
    Put(hex_[f], HexText(v, f == kPC || f == kDPTR ? 4 : 2), changed);
    if (bin_[f]) Put(bin_[f], BinText(v), changed);
  }
  // Flags are compared one at a time: PSW going from 0x00 to 0x80 colours the flag of bit 7 and
  // leaves the others plain.
  for (int i = 0; i < 8; ++i) {
    const unsigned bit = (s.psw >> kPswFlags[i].bit) & 1;
    const bool changed = has_last_ && bit != ((last_.psw >> kPswFlags[i].bit) & 1);
    Put(flag_[i], std::string(kPswFlags[i].name) + "=" + (bit ? "1" : "0"), changed);
  }
  Put(bank_, "Registerbank " + std::to_string(s.Bank()), has_last_ && s.Bank() != last_.Bank());
  last_ = s;
  has_last_ = true;
}

void DebugPane::SetClock(double cycle_clock_hz) {
  cycle_clock_hz_ = cycle_clock_hz;
  ShowTimes();
}

// The model holds clock counts, turned into seconds only here. Without a valid stop the cells show
// a dash, and times are never marked as changed.
void DebugPane::ShowTimes() {
  if (!model_->valid) {
    for (Fl_Box* t : time_) Put(t, "-", false);
    return;
  }
  auto seconds = [this](unsigned long long clocks) { return SecondsOfClocks(clocks, cycle_clock_hz_); };
  Put(time_[kSinceReset], FormatDuration(seconds(model_->cpu.clocks)), false);
  Put(time_[kSinceStop], FormatDuration(seconds(model_->clocks_since_stop)), false);
  Put(time_[kStopwatch], FormatDuration(seconds(model_->stopwatch)), false);
}

void DebugPane::ShowViews(const DebugModel& m) {
  *model_ = m;
  // Has to come before FillShown, which leaves a view alone unless it is stale.
  for (bool& s : stale_) s = true;
  ShowTimes();
  FillShown();
}

// Finds the enum value by comparing the tabs' current group with view_; the watches stand in when
// none matches.
DebugPane::View DebugPane::ShownView() const {
  for (int v = 0; v < kViewCount; ++v)
    if (views_->value() == view_[v]) return static_cast<View>(v);
  return kWatchView;
}

// Setting the tab from code does not run OnTab, so the view is filled here.
void DebugPane::ShowView(View v) {
  views_->value(view_[v]);
  FillShown();
}

// The view on top gets the stop's values; the others wait until they are chosen.
void DebugPane::FillShown() {
  const View v = ShownView();
  // A view filled once for this stop is not filled again, so going back to its tab leaves its list
  // as it was.
  if (!stale_[v]) return;
  stale_[v] = false;
  const DebugModel& m = *model_;
  switch (v) {
    case kWatchView: watches_->Show(m.watches); break;
    case kLocalsView: {
      // With function main and a note n the head reads "Lokale von main: n"; with only a note,
      // just the note; with neither it is empty.
      std::string head = m.function.empty() ? std::string() : "Lokale von " + m.function;
      if (!m.locals_note.empty()) head += (head.empty() ? "" : ": ") + m.locals_note;
      locals_head_->copy_label(LiteralLabelText(head).c_str());
      locals_->Show(m.locals);
      break;
    }
    case kCallsView: {
      calls_->clear();
      // One line per call, in order, since OnCall turns the line number back into the frame's
      // index.
      for (const CallRow& c : m.calls) {
        char pc[16];
        snprintf(pc, sizeof pc, "%04X", c.pc);
        std::string file = c.file.substr(c.file.rfind('/') == std::string::npos ? 0 : c.file.rfind('/') + 1);
        std::string text = (c.function.empty() ? std::string("?") : c.function) + "  " +
                           (file.empty() ? std::string("(keine Quelle)") : file + ":" + std::to_string(c.line)) +
                           "  " + pc;
        // "@." keeps the browser from reading format characters at its start.
        calls_->add(("@." + CutForDisplay(text)).c_str());
      }
      break;
    }
    case kIramView:
      iram_->SetSize(m.iram_size);
      iram_->SetAreas(m.stack_start, m.cpu.sp, m.cpu.Bank());
      iram_->Show(m.iram);
      break;
    case kSfrView:
      sfrs_->SetRegisters(m.sfrs);
      sfrs_->Show(m.sfr);
      break;
    case kXramView:
      if (xram_->Size() != m.xram_size) xram_->SetSize(m.xram_size);
      xram_->Show(m.xram);
      break;
    case kCodeView: code_->Show(m.code); break;
    default: break;
  }
}

// Also puts the pane into its first state at the end of the constructor. The empty model goes
// through the same stale marks and FillShown as a stop, so tabs chosen later show it empty too.
void DebugPane::Clear() {
  for (int f = 0; f < kFieldCount; ++f) {
    Put(hex_[f], "-", false);
    if (bin_[f]) Put(bin_[f], "", false);
  }
  for (int i = 0; i < 8; ++i) Put(flag_[i], std::string(kPswFlags[i].name) + "=-", false);
  Put(bank_, "Registerbank -", false);
  *model_ = DebugModel();
  for (bool& s : stale_) s = true;
  ShowTimes();
  FillShown();
  SetMessage("");
  has_last_ = false;
  SetMode(kIdle);
}

// Idle turns the eight buttons off; a halted session allows everything but halting; a running one
// can only be halted or ended.
void DebugPane::SetMode(Mode m) {
  mode_ = m;
  for (int b = 0; b < kButtonCount; ++b) {
    bool on = false;
    switch (m) {
      case kIdle: on = false; break;
      case kStopped: on = b != kHalt; break;
      case kRunning: on = b == kHalt || b == kQuit; break;
    }
    if (on)
      buttons_[b]->activate();
    else
      buttons_[b]->deactivate();
  }
}

void DebugPane::SetMessage(const std::string& text, bool fault) {
  message_->copy_label(LiteralLabelText(text).c_str());
  message_->labelcolor(fault ? kFaultColor : FL_FOREGROUND_COLOR);
  // The message box has no background of its own, so the pane must repaint to remove the old text.
  redraw();
}

void DebugPane::OnButton(Fl_Widget* w, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  // In the order of Button, because the loop uses one index for buttons_ and for this table.
  std::function<void()>* cbs[kButtonCount] = {&p->on_step,      &p->on_continue,      &p->on_halt,
                                              &p->on_reset,     &p->on_quit,          &p->on_step_over,
                                              &p->on_step_out,  &p->on_run_to_cursor};
  for (int b = 0; b < kButtonCount; ++b)
    if (w == p->buttons_[b] && *cbs[b]) {
      std::function<void()> cb = *cbs[b];  // the callback may replace itself
      cb();
    }
}

void DebugPane::OnTab(Fl_Widget*, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  p->FillShown();
  if (p->on_done) p->on_done();
}

void DebugPane::OnWatchInput(Fl_Widget*, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  // Copied before the field is emptied, because value() points into the field's own text.
  const std::string text = p->watch_input_->value();
  p->watch_input_->value("");
  if (!text.empty() && p->on_add_watch) p->on_add_watch(text);
  if (p->on_done) p->on_done();
}

void DebugPane::OnRemoveWatch(Fl_Widget*, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  // A negative index means the selection belongs to no watch, and nothing is removed.
  const int watch = p->watches_->WatchOf(p->watches_->SelectedRow());
  if (watch >= 0 && p->on_remove_watch) p->on_remove_watch(static_cast<size_t>(watch));
}

void DebugPane::OnCall(Fl_Widget*, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  const int line = p->calls_->value();
  if (line > 0 && p->on_call) p->on_call(static_cast<size_t>(line - 1));
}

void DebugPane::OnXramAddress(Fl_Widget*, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  std::string text = p->xram_address_->value();
  unsigned addr = 0;
  // The hex reading is tried first and the other only if it fails. Both get the limit 0xFFFF, and
  // a text neither accepts gives a fault message and leaves the table where it was.
  if (ParseHexDigits(text, 0xFFFFu, &addr) || ParseUserNumber(text, 0xFFFFu, &addr)) {
    p->xram_->GoTo(addr);
    p->xram_->Select(MemTable::RowOf(addr), MemTable::ColOf(addr));
  } else {
    p->SetMessage("'" + text + "' ist keine Adresse im externen RAM (0000 bis FFFF).", true);
  }
  if (p->on_done) p->on_done();
}
