/*
 * Gives free functions access to the protected state of an Fl_Text_Display. Reach holds
 * compile-time pointers to the protected members, and each function follows one or more of them on
 * the display it is given. DisplayRecalcIfNeeded and DisplayJumpTo change the display; the others
 * only read it. Nothing here tests the display pointer for null, so callers must pass a live one.
 */
#include "editor/display_internals.h"

#include <FL/Fl_Text_Display.H>

namespace {

// Never made: it only names the display's protected members, which a derived class may
// do, as pointers to members of Fl_Text_Display, which anyone may then follow.
struct Reach : Fl_Text_Display {
  // The member is named through Reach because C++ lets a derived class form a pointer to a
  // protected base member only that way; &Fl_Text_Display::mFirstChar would not compile here. The
  // resulting type still belongs to the base class.
  static constexpr int Fl_Text_Display::*kFirstChar = &Reach::mFirstChar;
  static constexpr int Fl_Text_Display::*kLastChar = &Reach::mLastChar;
  static constexpr int Fl_Text_Display::*kVisibleLines = &Reach::mNVisibleLines;
  static constexpr int Fl_Text_Display::*kBufferLines = &Reach::mNBufferLines;
  static constexpr int Fl_Text_Display::*kMaxsize = &Reach::mMaxsize;
  static constexpr int Fl_Text_Display::*kContinuousWrap = &Reach::mContinuousWrap;
  static constexpr int Fl_Text_Display::*kCursorOldY = &Reach::mCursorOldY;
  // The order is start and end of the first range, then of the second; DisplayDamageRanges hands
  // the values out in this order.
  static constexpr int Fl_Text_Display::*kDamage[4] = {
      &Reach::damage_range1_start, &Reach::damage_range1_end, &Reach::damage_range2_start,
      &Reach::damage_range2_end};
  static constexpr bool Fl_Text_Display::*kNeedsRecalc = &Reach::display_needs_recalc_;
  static constexpr Fl_Scrollbar* Fl_Text_Display::*kVScrollBar = &Reach::mVScrollBar;
  static constexpr Fl_Scrollbar* Fl_Text_Display::*kHScrollBar = &Reach::mHScrollBar;
  // decltype takes the type from the member itself, so the type needs no name here.
  static constexpr decltype(Reach::text_area) Fl_Text_Display::*kTextArea = &Reach::text_area;
  static constexpr int (Fl_Text_Display::*kPositionToLine)(int, int*) const = &Reach::position_to_line;
  static constexpr int (Fl_Text_Display::*kEmptyVLines)() const = &Reach::empty_vlines;
  static constexpr int Fl_Text_Display::*kTopLineNum = &Reach::mTopLineNum;
  static constexpr int Fl_Text_Display::*kTopLineNumHint = &Reach::mTopLineNumHint;
  static constexpr void (Fl_Text_Display::*kCalcLineStarts)(int, int) = &Reach::calc_line_starts;
  static constexpr void (Fl_Text_Display::*kCalcLastChar)() = &Reach::calc_last_char;
  static constexpr void (Fl_Text_Display::*kUpdateVScrollBar)() = &Reach::update_v_scrollbar;
  static constexpr int (Fl_Text_Display::*kXYToPosition)(int, int, int) const =
      &Reach::xy_to_position;
};

}  // namespace

// The pointer is followed on the real object without a cast to Reach, so this works for a display
// of whatever derived class.
int DisplayFirstChar(const Fl_Text_Display* d) { return d->*Reach::kFirstChar; }
int DisplayLastChar(const Fl_Text_Display* d) { return d->*Reach::kLastChar; }
int DisplayVisibleLines(const Fl_Text_Display* d) { return d->*Reach::kVisibleLines; }
int DisplayBufferLines(const Fl_Text_Display* d) { return d->*Reach::kBufferLines; }
int DisplayRowHeight(const Fl_Text_Display* d) { return d->*Reach::kMaxsize; }
bool DisplayWraps(const Fl_Text_Display* d) { return d->*Reach::kContinuousWrap != 0; }

// Copied field by field, so that callers need only the plain DisplayArea and not the toolkit's
// header.
DisplayArea DisplayTextArea(const Fl_Text_Display* d) {
  const auto& a = d->*Reach::kTextArea;
  DisplayArea r;
  r.x = a.x;
  r.y = a.y;
  r.w = a.w;
  r.h = a.h;
  return r;
}

Fl_Scrollbar* DisplayVScrollBar(const Fl_Text_Display* d) { return d->*Reach::kVScrollBar; }
Fl_Scrollbar* DisplayHScrollBar(const Fl_Text_Display* d) { return d->*Reach::kHScrollBar; }
bool DisplayNeedsRecalc(const Fl_Text_Display* d) { return d->*Reach::kNeedsRecalc; }

// The flag is cleared before the layout runs, so a request that is raised during recalc_display()
// stays set for the next drawing.
void DisplayRecalcIfNeeded(Fl_Text_Display* d) {
  if (!(d->*Reach::kNeedsRecalc)) return;
  d->*Reach::kNeedsRecalc = false;
  d->recalc_display();
}

// The caller provides room for four ints.
void DisplayDamageRanges(const Fl_Text_Display* d, int ranges[4]) {
  for (int i = 0; i < 4; ++i) ranges[i] = d->*Reach::kDamage[i];
}

int DisplayCursorOldY(const Fl_Text_Display* d) { return d->*Reach::kCursorOldY; }

// The row is written by the toolkit's own lookup; use it only after a true result.
bool DisplayRowOf(const Fl_Text_Display* d, int pos, int* row) {
  return (d->*Reach::kPositionToLine)(pos, row) != 0;
}

bool DisplayHasEmptyRows(const Fl_Text_Display* d) { return (d->*Reach::kEmptyVLines)() != 0; }

// The order matters: the line starts are computed from the first character, the last character
// from the line starts, and the scroll bar from the new top line. When `top` is already the first
// row, it returns at once and `first` is ignored.
void DisplayJumpTo(Fl_Text_Display* d, int top, int first) {
  if (d->*Reach::kTopLineNum == top) return;
  // What the display's own scroll does once it has found the new first character.
  d->*Reach::kFirstChar = first;
  d->*Reach::kTopLineNum = top;
  // The line it is asked to show next, which its next layout scrolls to.
  d->*Reach::kTopLineNumHint = top;
  (d->*Reach::kCalcLineStarts)(0, d->*Reach::kVisibleLines);
  (d->*Reach::kCalcLastChar)();
  (d->*Reach::kUpdateVScrollBar)();
  // This only marks the display; the drawing itself follows from the event loop.
  d->damage(FL_DAMAGE_EXPOSE);
}

int DisplayCharAt(const Fl_Text_Display* d, int x, int y) {
  return (d->*Reach::kXYToPosition)(x, y, Fl_Text_Display::CHARACTER_POS);
}

// Differs from DisplayCharAt in the right half of a character. With cells 10 pixels wide and a row
// that starts at position 40, a point 18 pixels into the row lies on character 41, but the nearest
// gap for the cursor is 42.
int DisplayCursorPositionAt(const Fl_Text_Display* d, int x, int y) {
  return (d->*Reach::kXYToPosition)(x, y, Fl_Text_Display::CURSOR_POS);
}
