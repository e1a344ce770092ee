/*
 * Builds a column of buttons, a message box and a scrolled sheet of value cells, and keeps the
 * cells in arrays indexed by field so that updates need no new widgets. Show turns a CPU state
 * into text, compares it with last_, the state shown before, and passes each text with its changed
 * mark to Put, which leaves a box that already matches alone. Clear forgets that state and returns
 * the pane to idle. SetMode decides which buttons work, and OnButton passes a click to the
 * matching callback.
 */
#include "app/debugpane.h"

#include <FL/Fl.H>
#include <FL/Fl_Grid.H>
#include <FL/Fl_Scroll.H>

#include <cstdio>

namespace {

constexpr int kRow = 18;
constexpr int kNameW = 44, kHexW = 64, kBinW = 84;
// 44 + 64 + 84 + 8 = 200 pixels; with 16 for the scroll bar and 12 for the margins, 228 fits the
// minimum width of 240.
constexpr int kSheetW = kNameW + kHexW + kBinW + 8;
constexpr int kFlagsPerRow = 4;
constexpr int kFont = FL_COURIER, kSize = 12;
constexpr int kMargin = 6, kGap = 6;
constexpr int kButtonH = 24, kButtonRows = 3, kButtonGap = 4;
constexpr int kMessageLines = 3;
static_assert(kSheetW + 16 + 2 * kMargin <= DebugPane::kMinWidth, "the values fit beside a scroll bar");

// Indexed by Field, so the order must follow that enum.
const char* const kNames[DebugPane::kFieldCount] = {
    "PC", "A", "B", "PSW", "SP", "DPTR", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
    "P0", "P1", "P2", "P3", "Takte"};

// BinText writes eight bits, so the two four-digit fields and the clock count get no binary cell.
bool HasBinary(int f) { return f != DebugPane::kPC && f != DebugPane::kDPTR && f != DebugPane::kClocks; }

std::string HexText(unsigned v, int digits) {
  char b[16];
  // The star takes the width from digits: 0x3F with four digits gives 0x003F; a wider value is not
  // cut.
  snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

std::string BinText(unsigned v) {
  std::string s;
  for (int bit = 7; bit >= 0; --bit) s += (v >> bit) & 1 ? '1' : '0';
  return s;
}

// The clock count is not covered and would give 0, so Show handles it apart.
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
  // The enum keeps R0 to R7 and P0 to P3 consecutive, so a subtraction gives the array index: kR5
  // - kR0 is 5.
  if (f >= DebugPane::kR0 && f <= DebugPane::kR7) return s.r[f - DebugPane::kR0];
  if (f >= DebugPane::kP0 && f <= DebugPane::kP3) return s.port[f - DebugPane::kP0];
  return 0;
}

Fl_Box* Cell(int x, int y, int w, Fl_Font font, Fl_Align align) {
  Fl_Box* b = new Fl_Box(x, y, w, kRow);
  b->labelfont(font);
  b->labelsize(kSize);
  b->align(align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return b;
}

}  // namespace

DebugPane::DebugPane(int x, int y, int w, int h) : Fl_Flex(x, y, w, h, Fl_Flex::COLUMN) {
  box(FL_FLAT_BOX);
  margin(kMargin);
  gap(kGap);

  // The buttons, two a row.
  static const char* const kLabels[kButtonCount] = {"Schritt", "Weiter", "Anhalten",
                                                    "Zur\xC3\xBC" "cksetzen", "Beenden"};
  Fl_Grid* grid = new Fl_Grid(0, 0, w, kButtonRows * kButtonH + (kButtonRows - 1) * kButtonGap);
  grid->layout(kButtonRows, 2, 0, kButtonGap);
  for (int b = 0; b < kButtonCount; ++b) {
    Fl_Button* btn = new Fl_Button(0, 0, 0, kButtonH, kLabels[b]);
    btn->labelsize(kSize);
    btn->callback(OnButton, this);
    // The keyboard stays with the editor.
    btn->clear_visible_focus();
    // Filled row by row: button 4 lands in row 2, column 0.
    grid->widget(btn, b / 2, b % 2);
    buttons_[b] = btn;
  }
  grid->end();
  fixed(grid, grid->h());

  message_ = new Fl_Box(0, 0, w, kMessageLines * (kSize + 4));
  message_->labelsize(kSize);
  message_->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  fixed(message_, message_->h());

  // The values on a sheet of their own size, scrolled when the pane is smaller.
  values_ = new Fl_Scroll(0, 0, w, h);
  values_->box(FL_FLAT_BOX);
  // Child positions are relative to the window, not the scroll, so the cells start from its own
  // corner.
  const int sx = values_->x(), sy = values_->y();
  Fl_Group* sheet = new Fl_Group(sx, sy, kSheetW, 0);
  sheet->resizable(nullptr);  // its rows keep their places when it gets its height
  int cy = sy + 2;
  const int cx = sx + 2;
  for (int f = 0; f < kFieldCount; ++f) {
    if (f == kR0) {
      bank_ = Cell(cx, cy, kSheetW - 4, FL_HELVETICA_BOLD, FL_ALIGN_LEFT);
      cy += kRow;
    }
    if (f == kP0 || f == kClocks) cy += 4;
    Cell(cx, cy, kNameW, FL_HELVETICA_BOLD, FL_ALIGN_LEFT)->label(kNames[f]);
    hex_[f] = Cell(cx + kNameW, cy, f == kClocks ? kSheetW - kNameW - 4 : kHexW, kFont, FL_ALIGN_LEFT);
    if (HasBinary(f)) bin_[f] = Cell(cx + kNameW + kHexW, cy, kBinW, kFont, FL_ALIGN_LEFT);
    cy += kRow;
    if (f == kPSW) {
      // The flags under the PSW, one box each so that a changed flag stands out.
      const int fw = (kSheetW - 4) / kFlagsPerRow;
      for (int i = 0; i < 8; ++i) {
        // With fw = 196 / 4 = 49, flag 5 goes to column 1 of the second row.
        flag_[i] = Cell(cx + (i % kFlagsPerRow) * fw, cy + (i / kFlagsPerRow) * kRow, fw, kFont,
                        FL_ALIGN_LEFT);
        flag_[i]->labelsize(kSize - 1);
      }
      cy += 2 * kRow;
    }
  }
  sheet->size(kSheetW, cy + 2 - sy);
  sheet->end();
  values_->end();
  end();
  layout();
  // Needs the boxes and buttons made above, as it writes to them.
  Clear();
}

void DebugPane::Put(Fl_Box* box, const std::string& text, bool changed) {
  if (!box) return;
  const Fl_Color c = changed ? kChangedColor : FL_FOREGROUND_COLOR;
  const char* old = box->label();
  // Both text and colour must match: a value that stays the same after a change still has to lose
  // its changed colour.
  if (c == box->labelcolor() && old && text == old) return;
  box->copy_label(text.c_str());
  box->labelcolor(c);
  box->redraw_label();
}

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
  for (int i = 0; i < 8; ++i) {
    const unsigned bit = (s.psw >> kPswFlags[i].bit) & 1;
    // Compared bit by bit, so a new PSW marks just the flags that differ.
    const bool changed = has_last_ && bit != ((last_.psw >> kPswFlags[i].bit) & 1);
    Put(flag_[i], std::string(kPswFlags[i].name) + "=" + (bit ? "1" : "0"), changed);
  }
  Put(bank_, "Registerbank " + std::to_string(s.Bank()), has_last_ && s.Bank() != last_.Bank());
  // Stored last, since the comparisons above need the state before.
  last_ = s;
  has_last_ = true;
}

void DebugPane::Clear() {
  for (int f = 0; f < kFieldCount; ++f) {
    Put(hex_[f], "-", false);
    if (bin_[f]) Put(bin_[f], "", false);
  }
  for (int i = 0; i < 8; ++i) Put(flag_[i], std::string(kPswFlags[i].name) + "=-", false);
  Put(bank_, "Registerbank -", false);
  SetMessage("");
  // Without this the next session's first state would be compared with the old session's.
  has_last_ = false;
  SetMode(kIdle);
}

void DebugPane::SetMode(Mode m) {
  mode_ = m;
  for (int b = 0; b < kButtonCount; ++b) {
    bool on = false;
    switch (m) {
      case kIdle: on = false; break;
      // Standing still, a session has nothing to halt; while it runs, only halt and quit work.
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
  message_->copy_label(text.c_str());
  message_->labelcolor(fault ? kFaultColor : FL_FOREGROUND_COLOR);
  redraw();
}

void DebugPane::OnButton(Fl_Widget* w, void* data) {
  DebugPane* p = static_cast<DebugPane*>(data);
  // In the order of the Button enum, because the loop uses one index for both arrays.
  std::function<void()>* cbs[kButtonCount] = {&p->on_step, &p->on_continue, &p->on_halt,
                                              &p->on_reset, &p->on_quit};
  for (int b = 0; b < kButtonCount; ++b)
    if (w == p->buttons_[b] && *cbs[b]) {
      std::function<void()> cb = *cbs[b];  // the callback may replace itself
      cb();
    }
}
