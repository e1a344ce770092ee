#include "commands/documents.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/filename.H>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/dialogs.h"
#include "editor/linenumbers.h"
#include "highlight/upkeep.h"

Fl_Double_Window* win_app = nullptr;
Fl_Menu_Bar* mmenu = nullptr;
Fl_Tabs* tbs = nullptr;
Fl_Output* foZeile = nullptr;
Fl_Output* foSpalte = nullptr;

MyEdi* ae = nullptr;
Fl_Text_Buffer* txtbuf = nullptr;
Fl_Text_Buffer* stlbuf = nullptr;
char filename[256];
char cTitel[280] = "Quarzwerk - ";

const char* const SYNTAX_ITEM_PATH = "&Einstellungen/Syntaxhighligth";
const char* const LINENUMBERS_ITEM_PATH = "&Einstellungen/Zeilennummern";
const char* const SAVE_BEFORE_BUILD_ITEM_PATH = "&Einstellungen/Vor dem Übersetzen speichern";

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

void CopyPath(char* dst, const char* src) {
  const size_t n = strnlen(src, 255);
  memcpy(dst, src, n);
  dst[n] = 0;
}

// What the editors report goes to the window.
class WindowHooks : public EditorHooks {
 public:
  // The status fields show the cursor of the document that reports it.
  void CursorMoved(MyEdi*, int line, int col) override {
    char cBuf[32];
    snprintf(cBuf, sizeof cBuf, "%d", line);
    if (foZeile) foZeile->value(cBuf);
    snprintf(cBuf, sizeof cBuf, "%d", col + 1);
    if (foSpalte) foSpalte->value(cBuf);
  }

  // The selected tab's label shows the active document's modified flag. Only a change of
  // the colour redraws the tab group: an ordinary keystroke repaints no more than the
  // lines the display and the style upkeep ask for.
  void TextChanged(MyEdi* e) override {
    if (e != ae || !tbs) return;
    const Fl_Color colour = e->GetFlag(EF_MODIFIED) ? FL_RED : FL_BLACK;
    if (tbs->labelcolor() != colour) {
      tbs->labelcolor(colour);
      tbs->redraw();
    }
  }
};

WindowHooks window_hooks;

// File kind and highlighting from the first letter of the extension of `path`; false
// when the name has no '.'.
bool KindOfPath(const char* path, int& kind, bool& highlight) {
  const char* dot = strrchr(fl_filename_name(path), '.');
  if (!dot) return false;
  kind = KIND_NONE;
  highlight = false;
  switch (dot[1] & 0xDF) {
    case 'A': kind = KIND_ASM; highlight = true; break;
    case 'C': kind = KIND_C; highlight = true; break;
    case 'H': kind = KIND_HEADER; break;
  }
  return true;
}

}  // namespace

void SetStartDirectory() {
  if (!getcwd(filename, sizeof filename)) filename[0] = 0;
  dlg_set_closed_hook(FocusEditor);
}

void FocusEditor() {
  MyEdi* e = ae;
  // Not while the active editor is being closed: it has left the tab group already.
  bool in_tabs = false;
  for (int i = 0; tbs && i < tbs->children() && !in_tabs; ++i) in_tabs = tbs->child(i) == e;
  if (!e || !in_tabs || !e->visible_r()) return;
  if (Fl::focus() != e) Fl::focus(e);
  e->show_insert_position();
}

void Activate(MyEdi* e) {
  if (!e) return;
  ae = e;
  txtbuf = e->buffer();
  stlbuf = e->GetStilbuf();
  CopyPath(filename, e->FPath);
  if (tbs->value() != e) tbs->value(e);
  SetWTitel();
  e->copy_label(fl_filename_name(e->FPath));
  SetTabColour();
  SetSyntaxMark(e->GetFlag(EF_HIGHLIGHT));
  // Marking is idempotent; the upkeep keeps the marks, this only makes sure of them.
  LZMarkAll(e);
  // Refreshes the status fields and the bracket-pair highlight.
  e->handle(FL_KEYUP);
  tbs->redraw();
  FocusEditor();
}

MyEdi* NeuEdiTab(const char* label, const std::string& path, TextFile& text) {
  if (path.size() >= sizeof filename) return nullptr;
  const size_t len = text.data ? text.length : 0;
  if (len > kMaxTextLength) return nullptr;

  int kind = KIND_NONE;
  bool highlight = false;
  KindOfPath(path.c_str(), kind, highlight);

  // Both buffers are filled before the tab exists, so a failure leaves no trace.
  Fl_Text_Buffer* tb = new Fl_Text_Buffer(0, 1024);
  Fl_Text_Buffer* sb = new Fl_Text_Buffer(0, 1024);
  sb->canUndo(0);
  // Before the text goes in: setting it afterwards copies the whole text once more and
  // has it counted again.
  tb->tab_distance(4);
  if (text.data) {
    text.data[len] = 0;  // the block always has room for it
    tb->text(text.data);
  }

  // The tab group puts it under its tab row.
  MyEdi* e = new MyEdi(tbs->x(), tbs->y(), tbs->w(), tbs->h(), label);
  CopyPath(e->FPath, path.c_str());
  e->labeltype(LiteralLabel());
  e->selection_color(0);
  e->labelsize(16);
  e->labelcolor(FL_BLACK);
  e->textfont(4);
  e->textsize(16);
  e->hide();
  e->linenumber_format("%04d");
  e->iEncoding = text.encoding;
  e->Stamp = text.stamp;
  e->SetFlag(EF_KIND, kind);
  e->SetFlag(EF_HIGHLIGHT, highlight);
  e->SetStilbuf(sb);
  e->SetHooks(&window_hooks);
  e->SetFlushedByWindow(true);

  // Before the display attaches itself: runs after the display's own update.
  tb->add_modify_callback(longline_cb, e);
  e->buffer(tb);
  tb->add_modify_callback(linenumbers_modify_cb, e);
  ShowLineNumbers(e, LineNumbersOn());
  e->WrapIfLong(0, tb->length());
  // The letters for the whole text, from the block that is still at hand.
  style_init(e, text.data ? text.data : "");
  free(text.Release());

  e->copy_label(label);
  tbs->add(e);
  tbs->value(e);

  tb->add_modify_callback(changed_cb, e);
  tb->add_modify_callback(marks_cb, e);
  // The style buffer is shown by the editor (bookmarks show in any document) and
  // follows every change, also before the document has a name.
  AttachStyle(e);
  tb->add_modify_callback(style_update, e);
  tbs->end();
  Activate(e);
  return e;
}

bool CloseTab(MyEdi* e) {
  if (tbs->children() < 2) return false;
  tbs->remove(tbs->find(e));
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  delete e;  // the display unhooks itself from its buffer first
  delete tb;
  delete sb;
  // The toolkit shows a neighbour when the shown tab has gone.
  MyEdi* next = static_cast<MyEdi*>(tbs->value());
  if (!next) next = static_cast<MyEdi*>(tbs->child(tbs->children() - 1));
  tbs->show();
  Activate(next);
  return true;
}

void DeriveKind(MyEdi* e) {
  int kind;
  bool highlight;
  if (KindOfPath(e->FPath, kind, highlight)) {
    e->SetFlag(EF_KIND, kind);
    e->SetFlag(EF_HIGHLIGHT, highlight);
    style_init(e);
  }
  if (e == ae) SetSyntaxMark(e->GetFlag(EF_HIGHLIGHT));
  tbs->redraw();
}

void SetWTitel() {
  MyEdi* e = static_cast<MyEdi*>(tbs->value());
  if (!e) return;
  char cBuf[300];
  size_t n = strnlen(cTitel, 280);
  memcpy(cBuf, cTitel, n);
  size_t m = strnlen(e->FPath, sizeof cBuf - 1 - n);
  memcpy(cBuf + n, e->FPath, m);
  cBuf[n + m] = 0;
  win_app->copy_label(cBuf);
  tbs->redraw();
  e->labelcolor(24);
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

std::string DocFolder(const MyEdi* e) {
  const char* slash = strrchr(e->FPath, '/');
  return slash ? std::string(e->FPath, static_cast<size_t>(slash - e->FPath)) : std::string();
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

namespace {

// A check box of the menu bar; unticked only when it is there and unticked.
bool Ticked(const char* path) {
  const Fl_Menu_Item* item = mmenu ? mmenu->find_item(path) : nullptr;
  return !item || item->value();
}

void SetTick(const char* path, bool on) {
  Fl_Menu_Item* item = mmenu ? const_cast<Fl_Menu_Item*>(mmenu->find_item(path)) : nullptr;
  if (!item) return;
  if (on) item->set();
  else item->clear();
}

}  // namespace

bool LineNumbersOn() { return Ticked(LINENUMBERS_ITEM_PATH); }
void SetLineNumbersMark(bool on) { SetTick(LINENUMBERS_ITEM_PATH, on); }
bool SaveBeforeBuildOn() { return Ticked(SAVE_BEFORE_BUILD_ITEM_PATH); }
void SetSaveBeforeBuildMark(bool on) { SetTick(SAVE_BEFORE_BUILD_ITEM_PATH, on); }
