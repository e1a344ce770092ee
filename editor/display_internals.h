// What the toolkit's text display keeps protected and the program reads: its line table,
// its damage ranges and its layout. This is the one file that reaches into
// Fl_Text_Display's protected members; everything else uses these functions. The members
// read here belong to FLTK 1.4's ABI, which its patch releases keep, so every 1.4 release
// from 1.4.4 on builds with it (CMakeLists.txt).
#pragma once
class Fl_Scrollbar;
class Fl_Text_Display;

struct DisplayArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// Buffer positions of the first and the last character in view.
int DisplayFirstChar(const Fl_Text_Display* d);
int DisplayLastChar(const Fl_Text_Display* d);
// Rows the text area shows, and lines of the buffer (its newlines, or rows when wrapping).
int DisplayVisibleLines(const Fl_Text_Display* d);
int DisplayBufferLines(const Fl_Text_Display* d);
// Height of one row, in pixels (0 before the display was laid out).
int DisplayRowHeight(const Fl_Text_Display* d);
// The display wraps its lines (any wrap mode).
bool DisplayWraps(const Fl_Text_Display* d);
// Where the text is drawn, inside the frame, the scroll bars and the line numbers.
DisplayArea DisplayTextArea(const Fl_Text_Display* d);
Fl_Scrollbar* DisplayVScrollBar(const Fl_Text_Display* d);
Fl_Scrollbar* DisplayHScrollBar(const Fl_Text_Display* d);
// The line table and scroll bars wait to be brought up to date before the next drawing.
bool DisplayNeedsRecalc(const Fl_Text_Display* d);
// Brings them up to date now, as drawing would first (recalc_display()), when they wait.
void DisplayRecalcIfNeeded(Fl_Text_Display* d);
// The two buffer ranges the display marked for its next drawing ([start, end), -1 none).
void DisplayDamageRanges(const Fl_Text_Display* d, int ranges[4]);
// Y of the row where the cursor was last drawn.
int DisplayCursorOldY(const Fl_Text_Display* d);
// The visible row (from 0) that holds `pos`; false when it is not in view.
bool DisplayRowOf(const Fl_Text_Display* d, int pos, int* row);
// Rows below the last line of the text are in view.
bool DisplayHasEmptyRows(const Fl_Text_Display* d);
// Scrolls a display that does not wrap so that buffer line `top` (from 1), which starts
// at `first`, is its first row: the caller knows where the line starts, so the display
// counts nothing (its own scroll counts the lines from where it stands).
void DisplayJumpTo(Fl_Text_Display* d, int top, int first);
// The buffer position of the character under the window point (x, y) (past a line's
// end: that line's end).
int DisplayCharAt(const Fl_Text_Display* d, int x, int y);
// The buffer position where a click at window coordinates (x, y) puts the cursor.
int DisplayCursorPositionAt(const Fl_Text_Display* d, int x, int y);
