#include "highlight/upkeep.h"

#include <FL/Fl_Menu_.H>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/docbuffer.h"
#include "highlight/styletable.h"
#include "highlight/tokenizer.h"

void style_parse(const char* text, char* style, int length) {
  style_parse(text, style, length, ae ? ae->GetFlag(EF_KIND) : 0,
              ae ? ae->GetFlag(EF_HIGHLIGHT) : 0);
}

void style_unfinished_cb(int, void*) {}

void AttachStyle(MyEdi* e) {
  e->highlight_data(stlbuf, styletable, 14, 'A', style_unfinished_cb, nullptr);
}

// Styles the text and letters in place, without copying either buffer.
void style_init() {
  if (!txtbuf || !stlbuf) return;
  int n = txtbuf->length();
  const char* text = Doc(txtbuf)->Contiguous();
  char* style = Doc(stlbuf)->Reset(n, 'A');
  // A whole-document pass starts at the first byte, where no comment can be open,
  // whatever an earlier pass over another text left behind.
  siMod = 0;
  if (ae && ae->GetFlag(EF_HIGHLIGHT)) style_parse(text, style, n);
}

// Styles [start, end) of editor `e`'s text from copies and writes the letters back.
// Returns whether the letter of the range's last character changed (an empty range
// counts as changed): then the effect runs on past the range.
static bool RestyleLines(MyEdi* e, int start, int end) {
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  char* text = tb->text_range(start, end);
  char* style = sb->text_range(start, end);
  int n = end - start;
  char last = n > 0 ? style[n - 1] : 0;
  style_parse(text, style, n, e->GetFlag(EF_KIND), e->GetFlag(EF_HIGHLIGHT));
  bool runs_on = n == 0 || style[n - 1] != last;
  sb->replace(start, end, style, n);
  e->redisplay_range(start, end);
  free(text);
  free(style);
  return runs_on;
}

void style_update(int pos, int nInserted, int nDeleted, int, const char*, void* cbArg) {
  if (nInserted == 0 && nDeleted == 0) return;
  MyEdi* e = static_cast<MyEdi*>(cbArg);
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  if (!tb || !sb) return;

  if (nInserted > 0) {
    std::string fresh(static_cast<size_t>(nInserted), 'A');
    sb->replace(pos, pos + nDeleted, fresh.data(), nInserted);
  } else {
    sb->remove(pos, pos + nDeleted);
  }

  int start = tb->line_start(pos);
  int end = tb->line_end(pos + nInserted);
  if (RestyleLines(e, start, end)) {
    // The change runs on past its lines: style everything from `start` in place,
    // which costs no copy of the rest of the document.
    int len = tb->length();
    const char* text = Doc(tb)->Contiguous();
    char* style = Doc(sb)->Contiguous();
    style_parse(text + start, style + start, len - start, e->GetFlag(EF_KIND), e->GetFlag(EF_HIGHLIGHT));
    e->redisplay_range(start, len);
  }
}

void menu_syntax_cb(Fl_Widget* w, void*) {
  Fl_Menu_* menu = static_cast<Fl_Menu_*>(w);
  Fl_Menu_Item* item = menu ? const_cast<Fl_Menu_Item*>(menu->find_item(SYNTAX_ITEM_PATH)) : nullptr;
  if (!item) return;
  if (!ae) {
    item->clear();  // the mark shows the active document's switch; there is none
    return;
  }
  ae->SetFlag(EF_HIGHLIGHT, 0);
  if (item->value()) ae->SetFlag(EF_HIGHLIGHT, 1);
  AttachStyle(ae);
  style_init();
  LZMarkAll(ae);
  ae->redraw();
}
