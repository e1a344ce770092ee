// The line-number column of a text display, as wide as its text's last line number needs.
#pragma once
class Fl_Text_Buffer;
class Fl_Text_Display;

// Lines of the text in `b`; an empty text has one.
int LineCount(const Fl_Text_Buffer* b);

// Column width in pixels that shows numbers up to `lastLine` whole in the line-number
// font of `d`. Opens the display connection if needed, to measure the digits.
int LineNumberWidthFor(Fl_Text_Display* d, int lastLine);

// Shows the column of `d` fitted to the text of its buffer, or hides it (width 0).
void ShowLineNumbers(Fl_Text_Display* d, bool on);

// Modify callback for the buffer of editor `v` (a MyEdi): keeps the editor's line count
// from the line ends each change inserts or deletes (the whole text is counted once, at
// the first such change), and while the column is shown keeps it fitted to that count.
void linenumbers_modify_cb(int pos, int nInserted, int nDeleted, int nRestyled,
                           const char* deletedText, void* v);
