#include "workspace/debugger.h"

#include <FL/Fl.H>
#include <FL/filename.H>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/menulabel.h"
#include "core/srcmap.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/documents.h"
#include "workspace/observer.h"

namespace {

// Reads a file the tools left beside the source, as Open would read it: false when there
// is none; a file that is there but must not be read whole (a FIFO, a device, one too
// large) is false with the reason in `problem`.
bool ReadSide(const std::string& path, std::string* out, std::string* problem) {
  const ReadResult r = ReadFileBytes(path.c_str(), *out);
  if (r != READ_OK && r != READ_MISSING) *problem = ReadRefusal(r, path, "gelesen");
  return r == READ_OK;
}

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

int LineOfPos(const MyEdi* e, int pos) { return e->buffer() ? e->LineOf(pos) : 0; }

// The start of line `line`; the end of the text for a line past its last.
int PosOfLine(const MyEdi* e, int line) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return 0;
  const int pos = e->LineStartOf(line);
  return line > 1 && e->LineOf(pos) < line ? b->length() : pos;
}

std::string Hex4(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// The line map SDCC left beside the source: for assembler the relocated listing
// (base.rst, written by the link step) or else the listing, for C the debug records.
// A map file that is there but cannot be read is told in `problem`.
SourceMap MapFor(const MyEdi* e, const std::string& base, std::string* problem) {
  std::string text;
  if (e->GetFlag(EF_KIND) == KIND_C) {
    if (ReadSide(base + ".cdb", &text, problem)) return MapFromCdb(text, fl_filename_name(e->FPath));
    return SourceMap();
  }
  std::vector<std::string> lines;
  if (Fl_Text_Buffer* b = e->buffer()) {
    char* t = b->text();
    lines = SplitLines(t ? t : "");
    free(t);
  }
  if (ReadSide(base + ".rst", &text, problem)) return MapFromListing(text, lines, true);
  if (!problem->empty()) return SourceMap();
  if (ReadSide(base + ".lst", &text, problem)) return MapFromListing(text, lines, false);
  return SourceMap();
}

}  // namespace

std::string DebugImageProblem(const MyEdi* e, std::string* image) {
  if (!e) return "Kein Dokument zum Debuggen.";
  const int kind = e->GetFlag(EF_KIND);
  if (e->bUnnamed || (kind != KIND_ASM && kind != KIND_C))
    return std::string("Nur eine Assembler- oder C-Quelle kann im Simulator laufen: --") +
           e->FPath + "--";
  if (e->GetFlag(EF_MODIFIED))
    return std::string("Erst speichern und übersetzen: --") + e->FPath + "-- ist geändert.";
  const std::string ihx = FolderOf(e->FPath) + "/" + e->FName + ".ihx";
  const FileStamp src = StampOf(e->FPath), img = StampOf(ihx.c_str());
  if (!src.exists)
    return std::string("Erst speichern und übersetzen: --") + e->FPath + "-- fehlt.";
  if (!img.exists) return "Erst übersetzen: --" + ihx + "-- fehlt.";
  struct stat st;
  if (stat(ihx.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return "--" + ihx + "-- ist keine gewöhnliche Datei und wird nicht geladen.";
  if (Older(img.mtime, src.mtime))
    return "Erst übersetzen: --" + ihx + "-- ist älter als --" + e->FPath + "--.";
  if (image) *image = ihx;
  return std::string();
}

DebugSession::~DebugSession() {
  Fl::remove_timeout(DeleteEnded, this);
  // The sessions' own destructors end s51 at once.
  session_.reset();
  ending_.clear();
}

void DebugSession::Message(const std::string& text, bool fault) { view_.DebugMessage(CutForDisplay(text), fault); }

void DebugSession::DeleteEnded(void* self) {
  std::vector<std::unique_ptr<SimSession>>& ending = static_cast<DebugSession*>(self)->ending_;
  ending.erase(std::remove_if(ending.begin(), ending.end(),
                              [](const std::unique_ptr<SimSession>& s) { return !s->alive(); }),
               ending.end());
}

void DebugSession::SetPc(int line) {
  if (!docs_.Contains(doc_)) return;
  std::vector<LineMark>& pc = doc_->Marks(MARKS_FRAME);
  pc.clear();
  if (line > 0) {
    const int pos = PosOfLine(doc_, line);
    pc.push_back({pos, 0, FL_BLUE});
    // A stop is a jump: the cursor goes to the program counter's line, which comes into
    // view, and in the active document the keyboard goes back to the editor.
    doc_->insert_position(pos);
    doc_->ShowPos(pos);
    if (doc_ == docs_.Active()) {
      doc_->UpdateStatus();
      docs_.FocusEditor();
    }
  }
  doc_->redraw();
}

void DebugSession::ClearPc() {
  if (!docs_.Contains(doc_)) return;
  doc_->Marks(MARKS_FRAME).clear();
  doc_->redraw();
}

void DebugSession::OnStop(const SimSession::Stop& st) {
  view_.DebugState(st.cpu);
  SetPc(st.line);
  const std::string where =
      "PC " + Hex4(st.cpu.pc) + (st.line > 0 ? ", Zeile " + std::to_string(st.line) : "");
  switch (st.why) {
    case SimSession::Why::Loaded: Message("Geladen. " + where); break;
    case SimSession::Why::Step: Message(where); break;
    case SimSession::Why::Breakpoint: Message("Haltepunkt erreicht: " + where); break;
    case SimSession::Why::Halted: Message("Angehalten: " + where); break;
    case SimSession::Why::Reset: Message("Zurückgesetzt: " + where); break;
    case SimSession::Why::Stopped:
      Message("Der Simulator hat angehalten (" + st.reason + "): " + where);
      break;
  }
  view_.DebugModeChanged(WorkspaceObserver::kDebugStopped);
}

// Ends the current session without waiting for s51 to go; it is deleted once gone.
void DebugSession::Retire() {
  if (!session_) return;
  session_->Quit();
  ending_.push_back(std::move(session_));
  ClearPc();
  doc_ = nullptr;
  Fl::add_timeout(0.0, DeleteEnded, this);
}

void DebugSession::OnEnd(SimSession* self) {
  Fl::add_timeout(0.0, DeleteEnded, this);
  if (self != session_.get()) return;
  ClearPc();
  ending_.push_back(std::move(session_));
  doc_ = nullptr;
  view_.DebugModeChanged(WorkspaceObserver::kDebugIdle);
  if (quit_asked_) view_.DebugShown(false);
  quit_asked_ = false;
}

void DebugSession::Start(MyEdi* e) {
  std::string image;
  const std::string problem = DebugImageProblem(e, &image);
  if (!problem.empty()) {
    dlg_alert("%s", problem.c_str());
    return;
  }
  // The line map is read before anything starts: one that cannot be read stops here.
  std::string map_problem;
  SourceMap map = MapFor(e, image.substr(0, image.size() - 4), &map_problem);
  if (!map_problem.empty()) {
    dlg_alert("%s\nDer Simulator wird nicht gestartet.", map_problem.c_str());
    return;
  }
  Retire();
  quit_asked_ = false;
  doc_ = e;
  session_ = std::make_unique<SimSession>();
  SimSession& s = *session_;
  SimSession* self = &s;
  // A retired session may still report; only the current one reaches the pane.
  s.on_stop = [this, self](const SimSession::Stop& st) {
    if (self == session_.get()) OnStop(st);
  };
  s.on_running = [this, self](bool r) {
    if (self == session_.get())
      view_.DebugModeChanged(r ? WorkspaceObserver::kDebugRunning : WorkspaceObserver::kDebugStopped);
  };
  s.on_fault = [this, self](const std::string& text) {
    if (self == session_.get()) Message(text, true);
  };
  s.on_end = [this, self] { OnEnd(self); };

  view_.DebugCleared();
  view_.DebugShown(true);
  s.SetMap(std::move(map));
  if (s.map().empty())
    Message("Keine Zeileninformation zu --" + image + "-- gefunden; Schritte gehen nach Befehlen.",
            true);
  for (int line : BreakLines(e)) s.SetBreakpointAtLine(line);
  if (cpu_type) s.SetCpu(cpu_type());
  if (!s.Start(image)) {
    Retire();
    view_.DebugModeChanged(WorkspaceObserver::kDebugIdle);
    return;
  }
  view_.DebugModeChanged(WorkspaceObserver::kDebugStopped);
}

void DebugSession::StartOrContinue() {
  if (session_ && docs_.Contains(doc_)) {
    if (!session_->running()) Continue();
    return;
  }
  Start(docs_.Active());
}

void DebugSession::Step() {
  if (session_) session_->Step();
}
void DebugSession::Continue() {
  if (session_) session_->Continue();
}
void DebugSession::Halt() {
  if (session_) session_->Halt();
}
void DebugSession::Reset() {
  if (session_) session_->Reset();
}
void DebugSession::Quit() {
  if (!session_) return;
  quit_asked_ = true;
  session_->Quit();
}

void DebugSession::ToggleBreakpoint() {
  MyEdi* e = docs_.Active();
  if (!e || !e->buffer()) return;
  Fl_Text_Buffer* b = e->buffer();
  const int start = b->line_start(e->insert_position());
  const int line = LineOfPos(e, start);
  const bool live = session_ && doc_ == e;
  std::vector<LineMark>& marks = e->Marks(MARKS_DOT);
  auto at = [&](const LineMark& m) { return b->line_start(std::min(m.pos, b->length())) == start; };
  if (std::any_of(marks.begin(), marks.end(), at)) {
    marks.erase(std::remove_if(marks.begin(), marks.end(), at), marks.end());
    if (live) session_->ClearBreakpointAtLine(line);
  } else if (!live || session_->SetBreakpointAtLine(line)) {
    marks.push_back({start, 0, FL_RED});
  }
  e->redraw();
}

MyEdi* DebugSession::Document() const { return session_ && docs_.Contains(doc_) ? doc_ : nullptr; }

std::vector<int> DebugSession::BreakLines(const MyEdi* e) const {
  std::vector<int> lines;
  if (!e || !e->buffer()) return lines;
  for (const LineMark& m : e->Marks(MARKS_DOT))
    lines.push_back(LineOfPos(e, std::min(m.pos, e->buffer()->length())));
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

int DebugSession::PcLine(const MyEdi* e) const {
  if (!e || !e->buffer() || e->Marks(MARKS_FRAME).empty()) return 0;
  return LineOfPos(e, std::min(e->Marks(MARKS_FRAME).front().pos, e->buffer()->length()));
}
