#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/filename.H>

#include <cstring>

#include "app/app.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/docbuffer.h"
#include "editor/textfile.h"
#include "highlight/upkeep.h"

namespace {

// A tab shows its file name as it is: the toolkit's normal label type would take a
// leading or trailing '@' for a symbol, "@@" for one '@' and '&' for a shortcut
// underline, and the tab group always draws '&' that way.
void DrawLiteralLabel(const Fl_Label* o, int X, int Y, int W, int H, Fl_Align align) {
  char keep = fl_draw_shortcut;
  fl_draw_shortcut = 0;
  fl_font(o->font, o->size);
  fl_color(static_cast<Fl_Color>(o->color));
  fl_draw(o->value, X, Y, W, H, align, o->image, 0, o->spacing);
  fl_draw_shortcut = keep;
}

void MeasureLiteralLabel(const Fl_Label* o, int& W, int& H) {
  char keep = fl_draw_shortcut;
  fl_draw_shortcut = 0;
  fl_font(o->font, o->size);
  fl_measure(o->value, W, H, 0);
  fl_draw_shortcut = keep;
}

Fl_Labeltype LiteralLabel() {
  static bool registered = false;
  if (!registered) {
    Fl::set_labeltype(FL_FREE_LABELTYPE, DrawLiteralLabel, MeasureLiteralLabel);
    registered = true;
  }
  return FL_FREE_LABELTYPE;
}

}  // namespace

bool NeuEdiTab(const char* t, TextFile* pre) {
  // A file that cannot be read gives an empty document (Open reads and checks the
  // file itself and hands it over).
  TextFile read;
  if (!pre) {
    ReadTextFile(filename, read);
    pre = &read;
  }
  // Both buffers get their memory before the tab exists, so a failure leaves no trace:
  // the whole file goes into the text buffer at once, without a copy, and the style
  // buffer holds one letter per text byte from the start.
  DocBuffer* tb = new DocBuffer();
  DocBuffer* sb = new DocBuffer();
  sb->canUndo(0);
  size_t len = pre->data ? pre->length : 0;
  if (len > kMaxTextLength || !sb->Reset(static_cast<int>(len), 'A') ||
      (pre->data && !tb->Adopt(pre->data, len, pre->capacity))) {
    delete tb;
    delete sb;
    return false;
  }
  int encoding = pre->encoding;
  FileStamp stamp = pre->stamp;
  if (pre->data) pre->Release();

  MyEdi* e = new MyEdi(30, 50, win_app->w() - 30, win_app->h() - 76, t);
  ae = e;
  e->labeltype(LiteralLabel());
  e->selection_color(0);
  e->labelsize(16);
  e->labelcolor(FL_BLACK);
  e->textfont(4);
  e->textsize(16);
  e->hide();
  e->linenumber_width(45);
  e->linenumber_format("%04d");
  e->iEncoding = encoding;
  e->Stamp = stamp;

  txtbuf = tb;
  // Before the display attaches itself: runs after the display's own update.
  tb->add_modify_callback(longline_cb, e);
  e->buffer(txtbuf);
  txtbuf->tab_distance(4);

  stlbuf = sb;
  e->SetStilbuf(stlbuf);

  e->copy_label(t);
  tbs->add(e);
  tbs->value(e);
  SetWTitel();

  txtbuf->add_modify_callback(changed_cb, e);
  // The style buffer is shown by the editor (bookmarks show in any document) and
  // follows every change, also before the document has a name.
  AttachStyle(e);
  txtbuf->add_modify_callback(style_update, e);
  e->bStyleUpdate = true;
  // Typing goes on in the new document.
  e->take_focus();
  e->UpdateStatus();
  tbs->end();
  return true;
}

void SetWTitel() {
  MyEdi* e = static_cast<MyEdi*>(tbs->value());
  char cBuf[300];
  size_t n = strnlen(cTitel, 280);
  memcpy(cBuf, cTitel, n);
  size_t m = strnlen(e->FPath, sizeof cBuf - 1 - n);
  memcpy(cBuf + n, e->FPath, m);
  cBuf[n + m] = 0;
  win_app->copy_label(cBuf);
  strncpy(filename, e->FPath, sizeof filename - 1);
  filename[sizeof filename - 1] = 0;
  tbs->redraw();
  e->labelcolor(24);
}

void SetTabColour() {
  tbs->labelcolor(ae && ae->GetFlag(EF_MODIFIED) ? FL_RED : FL_BLACK);
}

void SetSyntaxMark(bool on) {
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(mmenu->find_item(SYNTAX_ITEM_PATH));
  if (!item) return;
  if (on) item->set();
  else item->clear();
}

void cb_tbs(Fl_Widget*, void*) {
  MyEdi* e = static_cast<MyEdi*>(tbs->value());
  if (!e) return;
  ae = e;
  SetSyntaxMark(e->GetFlag(EF_HIGHLIGHT));
  SetWTitel();
  txtbuf = e->buffer();
  stlbuf = e->GetStilbuf();
  e->copy_label(fl_filename_name(e->FPath));
  SetTabColour();
  if (e->GetFlag(EF_HIGHLIGHT)) {
    style_init();
    AttachStyle(e);
  }
  Fl::focus(e);
  e->handle(FL_KEYUP);
  LZMarkAll(e);
  tbs->redraw();
}

void GetFName(char* cName) {
  const char* slash = strrchr(filename, '/');
  if (!slash) {
    cName[0] = 0;
    return;
  }
  size_t n = static_cast<size_t>(slash - filename);
  memcpy(cName, filename, n);
  cName[n] = 0;
}
