#include "workspace/documents.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/filename.H>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/target_sfrs.h"
#include "core/textfile.h"
#include "editor/autoindent.h"
#include "editor/bookmarks.h"
#include "editor/completion_list.h"
#include "editor/cost_column.h"
#include "editor/linenumbers.h"
#include "editor/word_tip.h"
#include "highlight/upkeep.h"
#include "workspace/linecosts.h"
#include "workspace/observer.h"
#include "workspace/session.h"
#include "workspace/target.h"

namespace {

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Documents::Documents(Session& session, const TargetState& target, WorkspaceObserver& view)
    : session_(session), target_(target), view_(view) {
  // Stays empty when it cannot be had, for instance when its absolute path does not fit.
  char cwd[kMaxPath];
  if (getcwd(cwd, sizeof cwd)) start_dir_ = cwd;
}

Documents::~Documents() {
  active_ = nullptr;
  while (!docs_.empty()) {
    MyEdi* e = docs_.back();
    docs_.pop_back();
    Release(e);
  }
}

bool Documents::Contains(const MyEdi* e) const {
  return e && std::find(docs_.begin(), docs_.end(), e) != docs_.end();
}

std::string Documents::Path() const { return active_ ? std::string(active_->FPath) : start_dir_; }

void Documents::FocusEditor() {
  MyEdi* e = active_;
  // Not while the active editor is being closed: it has left the tabs already.
  if (!Contains(e) || !e->parent() || !e->visible_r()) return;
  if (Fl::focus() != e) Fl::focus(e);
  e->ShowCursor();
}

void Documents::Activate(MyEdi* e) {
  if (!e) return;
  active_ = e;
  e->copy_label(fl_filename_name(e->FPath));
  view_.DocumentActivated(e);
  // Marking is idempotent; the upkeep keeps the marks, this only makes sure of them.
  LZMarkAll(e);
  // Refreshes the status fields and the bracket-pair highlight.
  e->handle(FL_KEYUP);
  FocusEditor();
}

MyEdi* Documents::Add(const char* label, const std::string& path, TextFile& text,
                      const std::function<void()>& between) {
  auto step = [&between] {
    if (between) between();
  };
  if (path.size() >= kMaxPath) return nullptr;
  const size_t len = text.data ? text.length : 0;
  if (len > kMaxTextLength) return nullptr;

  int kind = KIND_NONE;
  bool highlight = false;
  KindOfPath(path.c_str(), kind, highlight);

  // Both buffers are filled before the document exists, so a failure leaves no trace.
  Fl_Text_Buffer* tb = new Fl_Text_Buffer(0, 1024);
  Fl_Text_Buffer* sb = new Fl_Text_Buffer(0, 1024);
  sb->canUndo(0);
  // Before the text goes in: setting it afterwards copies the whole text once more and
  // has it counted again.
  tb->tab_distance(4);
  if (text.data) {
    text.data[len] = 0;  // the block always has room for it
    tb->text(text.data);
    // A large text is styled from the buffer later on (style_init): its block goes
    // before the style buffer is made, so that no more than two blocks of its size
    // live at once.
    if (len > static_cast<size_t>(kStyleAllAtOnce)) free(text.Release());
    step();
  }

  // Outside any group: the window puts it under its tab, which gives it its place.
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);
  MyEdi* e = new MyEdi(0, 0, 100, 100, label);
  Fl_Group::current(current);
  SetPath(e, path);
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
  e->SetHooks(this);
  // What the editor knows of the 8051: the list after Ctrl+Space, the tip under the
  // mouse, the bytes and cycles of a build, and Enter keeping the indentation.
  e->AddPart(std::make_unique<CompletionList>());
  e->AddPart(std::make_unique<WordTip>());
  e->AddPart(std::make_unique<CostColumn>());
  InstallAutoIndent(e);

  // Before the display attaches itself: run after the display's own update.
  tb->add_modify_callback(longline_cb, e);
  tb->add_modify_callback(parts_cb, e);
  e->buffer(tb);
  step();
  e->BuildLineIndex();
  tb->add_modify_callback(linenumbers_modify_cb, e);
  ::ShowLineNumbers(e, session_.LineNumbers());
  e->WrapIfLong(0, tb->length());
  // The letters for the whole text, from the block that is still at hand.
  style_init(e, text.data);
  free(text.Release());
  step();

  e->copy_label(label);
  docs_.push_back(e);
  view_.DocumentAdded(e);

  tb->add_modify_callback(changed_cb, e);
  tb->add_modify_callback(marks_cb, e);
  // The style buffer is shown by the editor (bookmarks show in any document) and
  // follows every change, also before the document has a name.
  AttachStyle(e);
  tb->add_modify_callback(style_update, e);
  e->AttachLineIndex();
  UpdateLineCosts(e);
  Activate(e);
  return e;
}

void Documents::Release(MyEdi* e) {
  view_.DocumentRemoved(e);
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  delete e;  // the display unhooks itself from its buffer first
  delete tb;
  delete sb;
}

bool Documents::Close(MyEdi* e) {
  if (docs_.size() < 2 || !Contains(e)) return false;
  const size_t i = static_cast<size_t>(std::find(docs_.begin(), docs_.end(), e) - docs_.begin());
  // The tabs show the next one when the shown one goes, the one before at the end.
  MyEdi* next = e != active_ ? active_ : i + 1 < docs_.size() ? docs_[i + 1] : docs_[i - 1];
  docs_.erase(docs_.begin() + static_cast<long>(i));
  if (e == active_) active_ = nullptr;
  Release(e);
  Activate(next);
  return true;
}

void Documents::DeriveKind(MyEdi* e) {
  int kind;
  bool highlight;
  if (KindOfPath(e->FPath, kind, highlight)) {
    e->SetFlag(EF_KIND, kind);
    e->SetFlag(EF_HIGHLIGHT, highlight);
    style_init(e);
  }
  UpdateLineCosts(e);
  view_.DocumentStateChanged(e);
}

void Documents::SetPath(MyEdi* e, const std::string& path) {
  memcpy(e->FPath, path.c_str(), path.size() + 1);
}

void Documents::ShowLineNumbers(bool on) {
  for (MyEdi* e : docs_) ::ShowLineNumbers(e, on);
}

void Documents::EditorSwitchesChanged() {
  for (MyEdi* e : docs_) e->FitMargin();
  // The sum goes with the column, or shows at the next selection.
  if (active_ && !session_.EditorOn(Session::kCostColumn)) view_.SelectionCost(active_, "");
}

void Documents::CursorMoved(MyEdi* e, int line, int col) { view_.CursorMoved(e, line, col); }

bool Documents::ContextMenu(MyEdi* e) { return view_.EditorContextMenu(e); }

void Documents::SelectionCost(MyEdi* e, const std::string& text) {
  if (e == active_) view_.SelectionCost(e, text);
}

void Documents::SetProjectBuild(const std::string& image, const std::vector<std::string>& sources) {
  sense_.project_image = image;
  sense_.project_sources = sources;
  for (MyEdi* e : docs_) UpdateLineCosts(e);
}

const EditorSense& Documents::Sense() const {
  const TargetSettings& t = target_.Current();
  if (!sense_made_ || sense_target_ != t) {
    sense_.sfrs = SfrsOf(t);
    sense_.cycle_clock_hz = CycleClockHz(t);
    sense_target_ = t;
    sense_made_ = true;
  }
  sense_.auto_indent = session_.EditorOn(Session::kAutoIndent);
  sense_.costs_shown = session_.EditorOn(Session::kCostColumn);
  sense_.asm_case = session_.EditorOn(Session::kAsmUpper) ? AsmCase::Upper : AsmCase::Lower;
  return sense_;
}

void Documents::TextChanged(MyEdi* e) {
  if (e == active_) view_.DocumentStateChanged(e);
}
