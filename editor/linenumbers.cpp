#include "editor/linenumbers.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <cstring>

#include "core/linenumbers.h"

int LineCount(const Fl_Text_Buffer* b) {
  if (!b) return 1;
  return const_cast<Fl_Text_Buffer*>(b)->count_lines(0, b->length()) + 1;
}

int LineNumberWidthFor(Fl_Text_Display* d, int lastLine) {
  fl_open_display();
  fl_font(d->linenumber_font(), d->linenumber_size());
  // The widest digit, so that no number is cut in a proportional font either.
  int digit = 1;
  for (char c = '0'; c <= '9'; ++c) {
    char s[2] = {c, 0};
    int w = static_cast<int>(fl_width(s) + 0.999);
    if (w > digit) digit = w;
  }
  return LineNumberColumnWidth(lastLine, digit);
}

void ShowLineNumbers(Fl_Text_Display* d, bool on) {
  d->linenumber_width(on ? LineNumberWidthFor(d, LineCount(d->buffer())) : 0);
  d->redraw();
}

void linenumbers_modify_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText,
                           void* v) {
  Fl_Text_Display* d = static_cast<Fl_Text_Display*>(v);
  Fl_Text_Buffer* b = d->buffer();
  if (!b || d->linenumber_width() <= 0) return;
  bool lineEnds = nDeleted > 0 && deletedText && memchr(deletedText, '\n', nDeleted);
  for (int i = pos; !lineEnds && i < pos + nInserted; ++i) lineEnds = b->byte_at(i) == '\n';
  if (!lineEnds) return;
  int w = LineNumberWidthFor(d, LineCount(b));
  if (w != d->linenumber_width()) {
    d->linenumber_width(w);
    d->redraw();
  }
}
