/*
 * Fits the line-number column to the last line number. ShowLineNumbers counts the whole text to
 * set the width; after that, linenumbers_modify_cb follows each change through the editor's
 * iLineCount, where a negative value means not counted yet.
 */
#include "editor/linenumbers.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <cstring>

#include "core/linenumbers.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"

int LineCount(const Fl_Text_Buffer* b) {
  if (!b) return 1;
  return CountNewlines(b, 0, b->length()) + 1;
}

int LineNumberWidthFor(Fl_Text_Display* d, int lastLine) {
  fl_open_display();
  fl_font(d->linenumber_font(), d->linenumber_size());
  // The widest digit, so that no number is cut in a proportional font either.
  int digit = 1;
  for (char c = '0'; c <= '9'; ++c) {
    char s[2] = {c, 0};
    // Rounds up to whole pixels: 7.2 becomes 8, while 7.0 stays 7.
    int w = static_cast<int>(fl_width(s) + 0.999);
    if (w > digit) digit = w;
  }
  return LineNumberColumnWidth(lastLine, digit);
}

void ShowLineNumbers(Fl_Text_Display* d, bool on) {
  const int w = on ? LineNumberWidthFor(d, LineCount(d->buffer())) : 0;
  // An editor keeps the numbers beside its parts' margin.
  if (MyEdi* e = dynamic_cast<MyEdi*>(d)) e->SetNumberWidth(w);
  else d->linenumber_width(w);
  d->redraw();
}

// Runs after the change, so inserted text is read from the buffer, while removed text exists only
// in `deletedText`.
void linenumbers_modify_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText,
                           void* v) {
  MyEdi* e = static_cast<MyEdi*>(v);
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return;
  int added = 0, removed = 0;
  for (int i = pos; i < pos + nInserted; ++i) added += b->byte_at(i) == '\n';
  if (nDeleted > 0 && deletedText) {
    for (const char* p = deletedText; (p = static_cast<const char*>(
                                           memchr(p, '\n', deletedText + nDeleted - p)));
         ++p)
      ++removed;
  }
  if (added == 0 && removed == 0 && !(nDeleted > 0 && !deletedText)) return;
  // A deletion without its text cannot be counted, so everything is counted anew. The buffer
  // already holds the change, hence no difference is added then. Otherwise 10 lines with two
  // newlines added and one removed become 11.
  if (e->iLineCount < 0 || (nDeleted > 0 && !deletedText)) e->iLineCount = LineCount(b);
  else e->iLineCount += added - removed;
  // The count above is kept even while the column is hidden.
  if (e->NumberWidth() <= 0) return;
  int w = LineNumberWidthFor(e, e->iLineCount);
  if (w != e->NumberWidth()) {
    e->SetNumberWidth(w);
    e->redraw();
  }
}
