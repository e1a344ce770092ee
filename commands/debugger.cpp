#include "commands/debugger.h"

#include <FL/Fl.H>
#include <FL/Fl_Tabs.H>
#include <FL/filename.H>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "commands/commands.h"
#include "commands/documents.h"
#include "services/simsession.h"
#include "core/menulabel.h"
#include "core/srcmap.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"

DebugView debug_view;

namespace {

std::unique_ptr<SimSession> session;
// Sessions asked to end; deleted once s51 has gone, outside their own callbacks.
std::vector<std::unique_ptr<SimSession>> ending;
MyEdi* doc = nullptr;
bool quit_asked = false;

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

// The editor is still one of the open documents.
bool Open(const MyEdi* e) {
  if (!e || !tbs) return false;
  for (int i = 0; i < tbs->children(); ++i)
    if (tbs->child(i) == e) return true;
  return false;
}

int LineOfPos(const MyEdi* e, int pos) {
  Fl_Text_Buffer* b = e->buffer();
  return b ? b->count_lines(0, b->line_start(pos)) + 1 : 0;
}

int PosOfLine(const MyEdi* e, int line) {
  Fl_Text_Buffer* b = e->buffer();
  return b ? b->skip_lines(0, line - 1) : 0;
}

void View(const std::function<void()>& f) {
  if (f) f();
}
void Message(const std::string& text, bool fault = false) {
  if (debug_view.message) debug_view.message(CutForDisplay(text), fault);
}
void Mode(DebugView::Mode m) {
  if (debug_view.mode) debug_view.mode(m);
}

void DeleteEnded(void*) {
  ending.erase(std::remove_if(ending.begin(), ending.end(),
                              [](const std::unique_ptr<SimSession>& s) { return !s->alive(); }),
               ending.end());
}

// The program counter's line has a blue frame, a breakpoint's line a red dot and frame.
void SetPc(int line) {
  if (!Open(doc)) return;
  std::vector<LineMark>& pc = doc->Marks(MARKS_FRAME);
  pc.clear();
  if (line > 0) {
    const int pos = PosOfLine(doc, line);
    pc.push_back({pos, 0, FL_BLUE});
    // A stop is a jump: the cursor goes to the program counter's line, which comes into
    // view, and in the active document the keyboard goes back to the editor.
    doc->insert_position(pos);
    doc->ShowPos(pos);
    if (doc == ae) {
      doc->UpdateStatus();
      FocusEditor();
    }
  }
  doc->redraw();
}

std::string Hex4(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

void OnStop(const SimSession::Stop& st) {
  if (debug_view.state) debug_view.state(st.cpu);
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
  Mode(DebugView::kStopped);
}

void ClearPc() {
  if (!Open(doc)) return;
  doc->Marks(MARKS_FRAME).clear();
  doc->redraw();
}

// Ends the current session without waiting for s51 to go; it is deleted once gone.
void Retire() {
  if (!session) return;
  session->Quit();
  ending.push_back(std::move(session));
  ClearPc();
  doc = nullptr;
  Fl::add_timeout(0.0, DeleteEnded);
}

void OnEnd(SimSession* self) {
  Fl::add_timeout(0.0, DeleteEnded);
  if (self != session.get()) return;
  ClearPc();
  ending.push_back(std::move(session));
  doc = nullptr;
  Mode(DebugView::kIdle);
  if (quit_asked && debug_view.show) debug_view.show(false);
  quit_asked = false;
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

void Start(MyEdi* e) {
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
  quit_asked = false;
  doc = e;
  session = std::make_unique<SimSession>();
  SimSession& s = *session;
  SimSession* self = &s;
  // A retired session may still report; only the current one reaches the pane.
  s.on_stop = [self](const SimSession::Stop& st) {
    if (self == session.get()) OnStop(st);
  };
  s.on_running = [self](bool r) {
    if (self == session.get()) Mode(r ? DebugView::kRunning : DebugView::kStopped);
  };
  s.on_fault = [self](const std::string& text) {
    if (self == session.get()) Message(text, true);
  };
  s.on_end = [self] { OnEnd(self); };

  View(debug_view.clear);
  if (debug_view.show) debug_view.show(true);
  s.SetMap(std::move(map));
  if (s.map().empty())
    Message("Keine Zeileninformation zu --" + image + "-- gefunden; Schritte gehen nach Befehlen.",
            true);
  for (int line : DebugBreakLines(e)) s.SetBreakpointAtLine(line);
  if (!s.Start(image)) {
    Retire();
    Mode(DebugView::kIdle);
    return;
  }
  Mode(DebugView::kStopped);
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
  const std::string ihx = DocFolder(e) + "/" + e->FName + ".ihx";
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

void cb_Debug(Fl_Widget*, void*) {
  if (session && Open(doc)) {
    if (!session->running()) DebugContinue();
    return;
  }
  Start(ae);
}

void DebugStep() {
  if (session) session->Step();
}
void DebugContinue() {
  if (session) session->Continue();
}
void DebugHalt() {
  if (session) session->Halt();
}
void DebugReset() {
  if (session) session->Reset();
}
void DebugQuit() {
  if (!session) return;
  quit_asked = true;
  session->Quit();
}

void DebugToggleBreakpoint() {
  MyEdi* e = ae;
  if (!e || !e->buffer()) return;
  Fl_Text_Buffer* b = e->buffer();
  const int start = b->line_start(e->insert_position());
  const int line = LineOfPos(e, start);
  const bool live = session && doc == e;
  std::vector<LineMark>& marks = e->Marks(MARKS_DOT);
  auto at = [&](const LineMark& m) { return b->line_start(std::min(m.pos, b->length())) == start; };
  if (std::any_of(marks.begin(), marks.end(), at)) {
    marks.erase(std::remove_if(marks.begin(), marks.end(), at), marks.end());
    if (live) session->ClearBreakpointAtLine(line);
  } else if (!live || session->SetBreakpointAtLine(line)) {
    marks.push_back({start, 0, FL_RED});
  }
  e->redraw();
}

bool DebugActive() { return session != nullptr; }

MyEdi* DebugDocument() { return session && Open(doc) ? doc : nullptr; }

std::vector<int> DebugBreakLines(const MyEdi* e) {
  std::vector<int> lines;
  if (!e || !e->buffer()) return lines;
  for (const LineMark& m : e->Marks(MARKS_DOT))
    lines.push_back(LineOfPos(e, std::min(m.pos, e->buffer()->length())));
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

int DebugPcLine(const MyEdi* e) {
  if (!e || !e->buffer() || e->Marks(MARKS_FRAME).empty()) return 0;
  return LineOfPos(e, std::min(e->Marks(MARKS_FRAME).front().pos, e->buffer()->length()));
}
