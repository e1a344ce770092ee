// Moving the cursor of an editor to a line or a position and showing it.
#pragma once
class Fl_Text_Display;

// After the cursor of `e` was moved by a command: lays the display out for it at once
// (not only at the next redraw), so that the cursor is in view and has a line, and for
// a document's editor shows the cursor's line and column in the status bar.
void CursorMoved(Fl_Text_Display* e);

// Puts the cursor at the start of line `line` (counted from 1; lines past the end mean
// the last one, lines before the first the first), drops the selection and scrolls the
// cursor into view (CursorMoved).
void GoToLine(Fl_Text_Display* e, int line);

// Puts the cursor at byte position `pos` (kept inside the text), drops the selection and
// scrolls the cursor into view (CursorMoved).
void GoToPosition(Fl_Text_Display* e, int pos);
