// Keeps each document's style buffer filled and in step with its text.
#pragma once
class MyEdi;

// Rebuilds the whole style buffer of `e` from its text (or from `text`, when given: the
// same bytes as the buffer's, NUL-terminated, which spares a copy) for its kind and
// highlighting switch, and marks its bookmarks. A highlighted text longer than
// kStyleAllAtOnce is styled as far as the view reaches before it is drawn, and the rest
// by the idle job of the pending restyling (`text` is then not needed).
void style_init(MyEdi* e, const char* text = nullptr);
constexpr int kStyleAllAtOnce = 1 << 20;
// Modify callback of a document's text buffer; `cbArg` is its editor. Moves the
// bookmarks and restyles the changed lines, and the lines after them as far as the
// change reaches, so that the letters are those a rebuild would give (with the
// bookmarks marked): at once through the view and a stretch past it, the rest soon
// after (style_set_reach); redraws only the restyled range.
void style_update(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                  void* cbArg);
void style_unfinished_cb(int pos, void* arg);
// An edit restyles at once through the view and `at_once` bytes past it; what is left
// is done by an idle job `per_step` bytes at a time, or before drawing when it comes
// into view. Tests make both small.
void style_set_reach(int at_once, int per_step);
constexpr int kStyleAtOnce = 4 << 10;     // the program's own reach
constexpr int kStylePerStep = 128 << 10;
// Does all restyling still pending for `e` now.
void style_finish(MyEdi* e);
// Where the restyling still pending for `e` starts; -1 when none is.
int StylePendingFrom(MyEdi* e);
// Shows the style buffer of `e` through the style table in its display.
void AttachStyle(MyEdi* e);
