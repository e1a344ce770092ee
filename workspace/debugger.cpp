/*
 * Runs a source-level debug session on a built image, from choosing the image to deleting the
 * ended simulator session. Start loads the image's line table, places the breakpoints and starts
 * the simulator, whose callbacks then drive the rest. A stop enters through OnStop, FollowUp reads
 * the memory the views still lack, and Publish shows the result once; until then showing_ keeps
 * Standing false and steps are refused. Callbacks capture their session's address and compare it
 * with sim_, so a replaced session cannot touch the current one. Ended sessions wait in ending_
 * until DeleteEnded removes them from the event loop.
 */
#include "workspace/debugger.h"

#include <FL/Fl.H>
#include <FL/filename.H>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/debugprogram.h"
#include "core/imagelines.h"
#include "core/menulabel.h"
#include "core/numparse.h"
#include "core/stepplan.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "services/simsession.h"
#include "workspace/debugviews.h"
#include "workspace/docio.h"
#include "workspace/documents.h"
#include "workspace/observer.h"
#include "workspace/session.h"
#include "workspace/target.h"
#include "workspace/watchstore.h"

namespace {

// Strict comparison: equal stamps are not older, so an image written in the same clock tick as its
// source still counts as up to date.
bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Gives 0 without a buffer, which is no line, as lines count from 1.
int LineOfPos(const MyEdi* e, int pos) { return e->buffer() ? e->LineOf(pos) : 0; }

// The start of line `line`; the end of the text for a line past its last.
int PosOfLine(const MyEdi* e, int line) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return 0;
  const int pos = e->LineStartOf(line);
  return line > 1 && e->LineOf(pos) < line ? b->length() : pos;
}

// The mask limits the value to four digits, so the text and its terminator fit the buffer; 0x12345
// gives "2345".
std::string Hex4(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

std::string FileName(const std::string& path) { return fl_filename_name(path.c_str()); }

// Two paths name the same file (the same inode), or are the same text.
bool SameFile(const std::string& a, const std::string& b) {
  // Equal text is accepted before stat, so a path matches itself even when the file no longer
  // exists.
  if (a == b) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The image "Debug" runs, the one place that decides it, and every source it was built
// from: the open project's image (`project_image`), else that of the active document `e`
// (ImageOf). Each source that is open must be saved and none newer than the image.
bool ChooseImage(const Documents& docs, const MyEdi* e, const std::string& project_image,
                 DebugProgram* program, std::string* problem) {
  // A project's image needs only the file check. Without one, DebugImageProblem judges the active
  // document and fills in `image` when it finds nothing wrong.
  std::string image = project_image;
  *problem = image.empty() ? DebugImageProblem(e, &image) : ImageFileProblem(image);
  if (!problem->empty()) return false;
  const std::string name = fl_filename_name(image.c_str());
  // Dropping four characters removes the ".ihx": "blink.ihx" has 9, so the base name passed on is
  // the first 5, "blink".
  if (!LoadDebugProgram(FolderOf(image), name.substr(0, name.size() - 4), program, problem)) {
    *problem += "\nDer Simulator wird nicht gestartet.";
    return false;
  }
  const FileStamp img = StampOf(image.c_str());
  // The checks above know at most the active document; an edit in any other source of the image
  // would also make its line numbers disagree with the code, so each source is tested.
  for (const std::string& f : program->lines.files()) {
    for (const MyEdi* d : docs.All())
      if (d->GetFlag(EF_MODIFIED) && SameFile(d->FPath, f)) {
        *problem = "Erst speichern und übersetzen: --" + f + "-- ist geändert.";
        return false;
      }
    const FileStamp src = StampOf(f.c_str());
    // A source that is gone from the disk has no time to compare and does not prevent the start.
    if (src.exists && Older(img.mtime, src.mtime)) {
      *problem = "Erst übersetzen: --" + image + "-- ist älter als --" + f + "--.";
      return false;
    }
  }
  return true;
}

// A byte as typed into a memory view: hexadecimal digits, or a number as a watch takes it.
bool ByteValue(const std::string& text, unsigned* v) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += c;
  // Hexadecimal is tried first, so "12" means 0x12 (18) and not twelve. Only text that is not
  // plain hex digits, such as "3Fh", reaches the number parser. Both are held to 0xFF.
  return ParseHexDigits(t, 0xFFu, v) || ParseUserNumber(t, 0xFFu, v);
}

}  // namespace

std::string ImageOf(const MyEdi* e) { return ImageOfModule(FolderOf(e->FPath), e->FName); }

std::string ImageFileProblem(const std::string& ihx) {
  if (!StampOf(ihx.c_str()).exists) return "Erst übersetzen: --" + ihx + "-- fehlt.";
  struct stat st;
  if (stat(ihx.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return "--" + ihx + "-- ist keine gewöhnliche Datei und wird nicht geladen.";
  return std::string();
}

// The tests run from the document to its image, and the first that fails gives the message.
// `image` may be null and is written only when every test has passed.
std::string DebugImageProblem(const MyEdi* e, std::string* image) {
  if (!e) return "Kein Dokument zum Debuggen.";
  const int kind = e->GetFlag(EF_KIND);
  if (e->bUnnamed || (kind != KIND_ASM && kind != KIND_C))
    return std::string("Nur eine Assembler- oder C-Quelle kann im Simulator laufen: --") +
           e->FPath + "--";
  if (e->GetFlag(EF_MODIFIED))
    return std::string("Erst speichern und übersetzen: --") + e->FPath + "-- ist geändert.";
  const std::string ihx = ImageOf(e);
  const FileStamp src = StampOf(e->FPath), img = StampOf(ihx.c_str());
  if (!src.exists)
    return std::string("Erst speichern und übersetzen: --") + e->FPath + "-- fehlt.";
  const std::string file = ImageFileProblem(ihx);
  if (!file.empty()) return file;
  if (Older(img.mtime, src.mtime))
    return "Erst übersetzen: --" + ihx + "-- ist älter als --" + e->FPath + "--.";
  if (image) *image = ihx;
  return std::string();
}

DebugSession::DebugSession(Documents& docs, DocumentIO& io, Session& session, TargetState& target,
                           WorkspaceObserver& view)
    : docs_(docs),
      io_(io),
      settings_(session),
      target_(target),
      view_(view),
      program_(std::make_unique<DebugProgram>()),
      views_(std::make_unique<DebugViews>()),
      stop_(std::make_unique<SimStop>()) {}

bool DebugSession::Running() const { return sim_ && sim_->running(); }
const DebugModel& DebugSession::Model() const { return views_->model(); }
const std::vector<std::string>& DebugSession::Watches() const { return views_->watches(); }
const std::string& DebugSession::Image() const { return program_->image; }

DebugSession::~DebugSession() {
  // Removed first, since a timeout that fires later would call DeleteEnded with a destroyed
  // object.
  Fl::remove_timeout(DeleteEnded, this);
  // The sessions' own destructors end s51 at once.
  sim_.reset();
  ending_.clear();
}

void DebugSession::Message(const std::string& text, bool fault) { view_.DebugMessage(CutForDisplay(text), fault); }

// A session still alive stays in the list; its OnEnd sets the timeout again, so it is collected on
// a later pass.
void DebugSession::DeleteEnded(void* self) {
  std::vector<std::unique_ptr<SimSession>>& ending = static_cast<DebugSession*>(self)->ending_;
  ending.erase(std::remove_if(ending.begin(), ending.end(),
                              [](const std::unique_ptr<SimSession>& s) { return !s->alive(); }),
               ending.end());
}

// Returns the path as the image's line table spells it, not as the document does. The line lookups
// are made with that spelling, which can differ when a link leads to the same file.
std::string DebugSession::ImageFileOf(const MyEdi* e) const {
  if (!e || !sim_) return "";
  for (const std::string& f : program_->lines.files())
    if (SameFile(e->FPath, f)) return f;
  return "";
}

// Open documents are matched by file identity first, so a source already open under another path
// is not opened a second time.
MyEdi* DebugSession::DocumentOf(const std::string& file, bool open) {
  for (MyEdi* d : docs_.All())
    if (SameFile(d->FPath, file)) return d;
  if (!open || !StampOf(file.c_str()).exists) return nullptr;
  return io_.Open(file);
}

void DebugSession::SetPc(const SourceLine& at) {
  MyEdi* doc = at.file.empty() ? nullptr : DocumentOf(at.file, true);
  // The old frame goes only when the PC leaves its document. With no source known for the PC,
  // `doc` is null and no frame remains anywhere.
  if (pc_doc_ != doc) ClearPc();
  pc_doc_ = doc;
  if (!doc) return;
  std::vector<LineMark>& pc = doc->Marks(MARKS_FRAME);
  pc.clear();
  const int pos = PosOfLine(doc, at.line);
  pc.push_back({pos, 0, FL_BLUE});
  // A stop is a jump: the source the PC is in shows, the cursor goes to its line, which
  // comes into view, and the keyboard goes back to the editor.
  if (doc != docs_.Active()) docs_.Activate(doc);
  doc->insert_position(pos);
  doc->ShowPos(pos);
  doc->UpdateStatus();
  docs_.FocusEditor();
  doc->redraw();
}

void DebugSession::ClearPc() {
  // The document may have been closed since the frame was set, so the pointer is looked up among
  // the open documents before it is followed.
  if (pc_doc_ && docs_.Contains(pc_doc_)) {
    pc_doc_->Marks(MARKS_FRAME).clear();
    pc_doc_->redraw();
  }
  pc_doc_ = nullptr;
}

// Being idle is not enough: between OnStop and Publish the simulator can be idle while the model
// is still incomplete, and a step planned then would use half-read data.
bool DebugSession::Standing() const {
  return sim_ && sim_->alive() && !sim_->busy() && !showing_ && views_->model().valid;
}

void DebugSession::Where(const std::string& before) {
  const SourceLine at = program_->lines.LineAt(stop_->cpu.pc);
  std::string where = "PC " + Hex4(stop_->cpu.pc);
  if (!at.file.empty()) where += ", " + FileName(at.file) + " Zeile " + std::to_string(at.line);
  std::string text = before + where;
  // Said with one stop only; clearing it keeps the breakpoint moves from being repeated at the
  // next one.
  if (!extra_message_.empty()) {
    text += "\n" + extra_message_;
    extra_message_.clear();
  }
  Message(text);
}

void DebugSession::OnStop(const SimStop& st) {
  // The load stop itself is not shown when the run to main starts; the stop that ends this run is
  // shown instead. Start sets to_main_ only when main was found with an address range, so the
  // lookup needs no null test.
  if (to_main_ && st.why == SimSession::Why::Loaded) {
    // The start-up code (clearing memory, the globals' first values) runs through to main.
    const CdbFunction* fn = program_->cdb.FindFunction("main");
    RunGoal g;
    g.stops = {fn->begin};
    // This path returns before the Sweep at the end of the method, so the code listing has to be
    // requested here.
    Sweep();
    if (sim_->Run(g)) return;
    // The run was refused: the load is now shown as an ordinary stop, without the words about
    // main.
    to_main_ = false;
  }
  *stop_ = st;
  // From here until Publish, Standing is false.
  showing_ = true;
  views_->SetBreakpoints(sim_->breakpoints());
  // A written byte changes memory but not the place of the program, so the views are told that
  // nothing moved.
  const bool moved = st.why != SimSession::Why::Written;
  FollowUp(views_->Take(st.cpu, st.memory, true, moved), 0, true);
  if (st.why == SimSession::Why::Loaded) Sweep();
}

// Reads what the views still miss (the targets of pointers, the external RAM of new
// locals, code the disassembly lacks), then shows the stop, once.
void DebugSession::FollowUp(std::vector<MemRange> missing, int round, bool stop) {
  // Each round may uncover further reads, for example a pointer inside a structure just read.
  // Rounds 0 to 2 can read and round 3 publishes what is there, so a long or circular chain of
  // pointers ends. Callers that start at round 1 skip the code check and have two reads at most.
  std::pair<unsigned, unsigned> piece;
  const bool code = round == 0 && views_->CodeMissing(&piece);
  if ((missing.empty() && !code) || round >= 3 || !sim_ || !sim_->alive()) return Publish(stop);
  // Kept only for comparison in the callbacks; it is never followed, so it may outlive the session
  // it names.
  SimSession* self = sim_.get();
  if (code)
    sim_->Disassemble({piece}, [this, self](const std::vector<DisasmRow>& rows) {
      if (self == sim_.get()) views_->disassembly().Add(rows, true);
    });
  // A refused read brings no callback, so the stop is published at once; otherwise showing_ would
  // stay set and no step would be accepted again. With only code missing, the list is empty and
  // the read serves to reach the next round.
  if (!sim_->Read(missing, [this, self, round, stop](const std::vector<MemSnapshot>& mem) {
        if (self != sim_.get()) return;
        FollowUp(views_->TakeMore(mem), round + 1, stop);
      }))
    Publish(stop);
}

void DebugSession::Publish(bool stop) {
  const DebugModel& m = views_->model();
  if (!stop) {
    view_.DebugViews(m);
    // What the views show may have changed, for instance by a new watch, and with it the memory to
    // fetch at the next stop.
    if (sim_) sim_->SetStopReads(views_->StopReads());
    return;
  }
  // Cleared before the observer is called, so that code asking Standing from there no longer finds
  // the stop pending.
  showing_ = false;
  ++stops_shown_;
  // After a written byte the cursor and the active document stay as they are; a jump to the PC
  // would pull the user out of the memory view.
  if (stop_->why != SimSession::Why::Written) SetPc(program_->lines.LineAt(m.cpu.pc));
  view_.DebugState(m.cpu);
  view_.DebugViews(m);
  switch (stop_->why) {
    case SimSession::Why::Loaded:
      Where(to_main_ ? "Geladen und bis main gelaufen: " : "Geladen. ");
      break;
    case SimSession::Why::Step:
      // A run to main that a breakpoint did not stop ends as a step.
      Where(to_main_ ? "Geladen und bis main gelaufen: " : "");
      break;
    case SimSession::Why::Breakpoint:
      // A breakpoint at main ends the run to main as its goal would.
      Where(to_main_ && m.cpu.pc == program_->cdb.FindFunction("main")->begin
                ? "Geladen und bis main gelaufen: "
                : "Haltepunkt erreicht: ");
      break;
    case SimSession::Why::Halted: Where("Angehalten: "); break;
    case SimSession::Why::Reset: Where("Zurückgesetzt: "); break;
    case SimSession::Why::Written: Message("Geschrieben."); break;
    case SimSession::Why::Stopped: Where("Der Simulator hat angehalten (" + stop_->reason + "): "); break;
  }
  // Reset only after the message was chosen, so that the first stop shown mentions main and later
  // steps do not.
  to_main_ = false;
  if (sim_) sim_->SetStopReads(views_->StopReads());
  view_.DebugModeChanged(WorkspaceObserver::kDebugStopped);
}

// The image's code, disassembled once for the code view.
void DebugSession::Sweep() {
  // A listing that already has rows is not requested again.
  if (!sim_ || !views_->disassembly().empty()) return;
  SimSession* self = sim_.get();
  sim_->Disassemble(views_->SweepPieces(), [this, self](const std::vector<DisasmRow>& rows) {
    if (self != sim_.get()) return;
    views_->disassembly().Add(rows, false);
    // Before the first stop is shown, or while the simulator is busy, the rows are only stored;
    // the next stop shows them.
    if (!views_->model().valid || sim_->busy()) return;
    views_->Rebuild();
    view_.DebugViews(views_->model());
  });
}

// Ends the current session without waiting for s51 to go; it is deleted once gone.
void DebugSession::Retire() {
  // Used where the session is replaced or failed to start. Once sim_ has been moved away, late
  // callbacks fail their comparison. The observer is not told here, so a caller that starts
  // nothing new must report the idle mode itself.
  if (!sim_) return;
  sim_->Quit();
  ending_.push_back(std::move(sim_));
  ClearPc();
  showing_ = false;
  // The views were given a pointer to *program_ in Begin, so they are ended before its content is
  // replaced. The object itself stays, and the pointer with it.
  views_->End();
  *program_ = DebugProgram();
  Fl::add_timeout(0.0, DeleteEnded, this);
}

// Called from the session's own callback, so the session must not be deleted here; the timeout
// does it after the callback has returned.
void DebugSession::OnEnd(SimSession* self) {
  Fl::add_timeout(0.0, DeleteEnded, this);
  // A retired session has already been cleaned up after, and the state here may belong to its
  // successor.
  if (self != sim_.get()) return;
  ClearPc();
  ending_.push_back(std::move(sim_));
  showing_ = false;
  views_->End();
  *program_ = DebugProgram();
  view_.DebugModeChanged(WorkspaceObserver::kDebugIdle);
  // The pane closes only when the user asked to quit. If the simulator ends by itself, the pane
  // stays open with its last message.
  if (quit_asked_) view_.DebugShown(false);
  quit_asked_ = false;
}

bool DebugSession::Start(MyEdi* e) {
  DebugProgram program;
  std::string problem;
  // The image is judged and loaded into a local program first: a refusal leaves the present state
  // untouched, and Retire, which empties *program_, cannot wipe the new one.
  if (!ChooseImage(docs_, e, project_image ? project_image() : std::string(), &program, &problem)) {
    dlg_alert("%s", problem.c_str());
    return false;
  }
  Retire();
  quit_asked_ = false;
  *program_ = std::move(program);
  const TargetSettings& target = target_.Current();
  views_->Begin(program_.get(), target);
  // Watches come from the settings when these are kept, else from this run's memory; both are
  // filed under the image's path, so each image has its own list.
  auto kept = watches_by_image_.find(program_->image);
  if (settings_.Kept()) views_->SetWatches(LoadWatches(settings_.store(), program_->image));
  else views_->SetWatches(kept == watches_by_image_.end() ? std::vector<std::string>() : kept->second);

  sim_ = std::make_unique<SimSession>();
  SimSession& s = *sim_;
  SimSession* self = &s;
  s.SetCpu(cpu_type ? cpu_type() : SizesOf(target).s51_type);
  // A retired session may still report; only the current one reaches the pane.
  s.on_stop = [this, self](const SimStop& st) {
    if (self == sim_.get()) OnStop(st);
  };
  s.on_running = [this, self](bool r) {
    if (self != sim_.get()) return;
    view_.DebugModeChanged(r ? WorkspaceObserver::kDebugRunning : WorkspaceObserver::kDebugStopped);
    if (r) Message("L\xC3\xA4uft\xE2\x80\xA6");
  };
  s.on_fault = [this, self](const std::string& text) {
    if (self == sim_.get()) Message(text, true);
  };
  s.on_end = [this, self] { OnEnd(self); };

  view_.DebugCleared();
  view_.DebugShown(true);
  if (program_->lines.empty())
    Message("Keine Zeileninformation zu --" + program_->image + "-- gefunden; Schritte gehen nach Befehlen.",
            true);
  // Breakpoints set before the start on lines without code go to the next line with code.
  std::string moved;
  // Needs the new program's line table, and must precede SyncBreakpoints, which looks up addresses
  // by the marks' final lines.
  for (MyEdi* d : docs_.All()) {
    const std::string m = PlaceBreakpoints(d);
    if (!m.empty()) moved += (moved.empty() ? "" : "\n") + m;
  }
  // Held back for the first stop shown, whose own message would otherwise replace this one.
  extra_message_ = moved;
  SyncBreakpoints();
  const CdbFunction* main_fn = program_->has_cdb ? program_->cdb.FindFunction("main") : nullptr;
  // Needs main's start address, so without debug records or a known range the session shows the
  // load stop instead.
  to_main_ = settings_.StopAtMain() && main_fn && main_fn->has_range;
  s.SetStopReads(views_->StopReads());
  if (!s.Start(program_->image)) {
    Retire();
    view_.DebugModeChanged(WorkspaceObserver::kDebugIdle);
    return false;
  }
  view_.DebugModeChanged(WorkspaceObserver::kDebugStopped);
  return true;
}

void DebugSession::StartOrContinue() {
  if (sim_) {
    if (!sim_->running()) Continue();
    return;
  }
  Start(docs_.Active());
}

// Collects the last shown stop into a StepContext and lets PlanStep turn it into a goal or a
// refusal; nothing is sent to the simulator unless a plan exists.
void DebugSession::Go(StepKind kind) {
  if (!Standing()) return;
  const DebugModel& m = views_->model();
  StepContext c;
  c.lines = &program_->lines;
  c.pc = m.cpu.pc;
  c.sp = m.cpu.sp;
  c.code = program_->Code();
  c.chain = views_->chain();
  if (const FunctionIndex::Entry* f = program_->functions.At(m.cpu.pc)) {
    c.has_function = true;
    c.function_begin = f->begin;
    c.function_end = f->end;
  }
  if (kind == StepKind::ToLine) {
    MyEdi* e = docs_.Active();
    const std::string file = ImageFileOf(e);
    if (file.empty()) {
      Message(std::string("Bis Cursor: --") + (e ? e->FPath : "") + "-- geh\xC3\xB6rt nicht zum Abbild --" +
                  program_->image + "--.",
              true);
      return;
    }
    const int line = LineOfPos(e, e->insert_position());
    const int at = NextLineWithCode(program_->lines, file, line);
    if (at) c.line_addrs = program_->lines.AddressesOf(file, at);
  }
  RunGoal g;
  std::string refusal;
  if (!PlanStep(kind, c, &g, &refusal)) {
    Message(refusal, true);
    return;
  }
  sim_->Run(g);
}

void DebugSession::Step() { Go(StepKind::Into); }
void DebugSession::StepOver() { Go(StepKind::Over); }
void DebugSession::StepOut() { Go(StepKind::Out); }
void DebugSession::RunToCursor() { Go(StepKind::ToLine); }

void DebugSession::Continue() {
  if (sim_) sim_->Continue();
}
// Not bound to Standing as the steps are, because a halt is needed just while the program runs.
void DebugSession::Halt() {
  if (sim_) sim_->Halt();
}
void DebugSession::Reset() {
  if (sim_) sim_->Reset();
}
void DebugSession::Quit() {
  if (!sim_) return;
  // Set before the request, so that OnEnd finds it however soon the end is reported. The cleanup
  // is left to OnEnd.
  quit_asked_ = true;
  sim_->Quit();
}

std::string DebugSession::PlaceBreakpoints(MyEdi* e) {
  const std::string file = ImageFileOf(e);
  if (file.empty() || !e->buffer()) return "";
  std::vector<LineMark>& marks = e->Marks(MARKS_DOT);
  std::set<int> taken;
  std::vector<LineMark> kept;
  std::string said;
  const std::string name = FileName(file);
  // BreakLines returns its own sorted list, so the marks can be rebuilt without disturbing the
  // loop.
  for (int line : BreakLines(e)) {
    const int at = NextLineWithCode(program_->lines, file, line);
    if (at != line)
      said += (said.empty() ? "" : "\n") +
              (at ? "Haltepunkt " + name + " Zeile " + std::to_string(line) + " ohne Code: verschoben auf Zeile " +
                        std::to_string(at) + "."
                  : "Haltepunkt " + name + " Zeile " + std::to_string(line) +
                        " entfernt: dort und danach steht kein Code.");
    if (at && taken.insert(at).second) kept.push_back({PosOfLine(e, at), 0, FL_RED});
  }
  marks = kept;
  e->redraw();
  return said;
}

// Compares the addresses wanted with those the session has and sends only the differences, so it
// can be called after any change of the marks.
void DebugSession::SyncBreakpoints() {
  if (!sim_) return;
  std::set<unsigned> want;
  for (MyEdi* d : docs_.All()) {
    const std::string file = ImageFileOf(d);
    if (file.empty()) continue;
    // One source line can own several separate pieces of code, so each of its addresses gets a
    // breakpoint.
    for (int line : BreakLines(d))
      for (unsigned a : program_->lines.AddressesOf(file, line)) want.insert(a);
  }
  const std::set<unsigned> have = sim_->breakpoints();
  for (unsigned a : have)
    if (!want.count(a)) sim_->ClearBreakpoint(a);
  for (unsigned a : want)
    if (!have.count(a)) sim_->SetBreakpoint(a);
  // Taken from the session rather than from `want`, so the views show what it really holds.
  views_->SetBreakpoints(sim_->breakpoints());
}

void DebugSession::ToggleBreakpoint() {
  MyEdi* e = docs_.Active();
  if (!e || !e->buffer()) return;
  Fl_Text_Buffer* b = e->buffer();
  const int start = b->line_start(e->insert_position());
  const int line = LineOfPos(e, start);
  std::vector<LineMark>& marks = e->Marks(MARKS_DOT);
  // Compares line starts and not positions, so a mark inside the line also counts. The position is
  // limited to the text's length in case the text has become shorter than the mark's place.
  auto on = [&](int line_start) {
    return [&, line_start](const LineMark& m) { return b->line_start(std::min(m.pos, b->length())) == line_start; };
  };
  if (std::any_of(marks.begin(), marks.end(), on(start))) {
    marks.erase(std::remove_if(marks.begin(), marks.end(), on(start)), marks.end());
    SyncBreakpoints();
    e->redraw();
    return;
  }
  if (!sim_) {
    // Without a session the lines are not known yet: the start places it.
    marks.push_back({start, 0, FL_RED});
    e->redraw();
    return;
  }
  const std::string file = ImageFileOf(e);
  if (file.empty()) {
    Message(std::string("--") + e->FPath + "-- geh\xC3\xB6rt nicht zum Abbild --" + program_->image +
                "--; dort kann kein Haltepunkt gesetzt werden.",
            true);
    return;
  }
  const int at = NextLineWithCode(program_->lines, file, line);
  if (!at) {
    Message("In Zeile " + std::to_string(line) + " und danach steht kein Code; dort kann kein "
            "Haltepunkt gesetzt werden.",
            true);
    return;
  }
  if (at != line)
    Message("Zeile " + std::to_string(line) + " hat keinen Code: der Haltepunkt steht auf Zeile " +
            std::to_string(at) + ".");
  const int at_start = PosOfLine(e, at);
  // The target line may already carry a mark: with the cursor on 10 and a breakpoint on 12, where
  // the next code is, no second one is added.
  if (!std::any_of(marks.begin(), marks.end(), on(at_start))) marks.push_back({at_start, 0, FL_RED});
  SyncBreakpoints();
  e->redraw();
}

void DebugSession::KeepWatches() {
  if (!sim_) return;
  // Remembered in any case, so that a restart in the same program run finds the watches even when
  // settings are not kept.
  watches_by_image_[program_->image] = views_->watches();
  if (settings_.Kept()) settings_.NoteWrite(SaveWatches(settings_.store(), program_->image, views_->watches()));
}

bool DebugSession::AddWatch(const std::string& text) {
  if (!sim_ || !views_->AddWatch(text)) return false;
  KeepWatches();
  // While the program stands, the new watch's memory can be read at once. Otherwise the row is
  // shown with what is known, and the next stop supplies the rest.
  if (Standing()) {
    FollowUp(views_->Rebuild(), 1, false);
  } else {
    views_->Rebuild();
    view_.DebugViews(views_->model());
  }
  return true;
}

void DebugSession::RemoveWatch(size_t index) {
  if (!sim_ || !views_->RemoveWatch(index)) return;
  KeepWatches();
  views_->Rebuild();
  view_.DebugViews(views_->model());
}

void DebugSession::WatchWordAtCursor() {
  MyEdi* e = docs_.Active();
  if (!sim_ || !e || !e->buffer()) return;
  Fl_Text_Buffer* b = e->buffer();
  std::string word;
  int from = 0, to = 0;
  // A selection counts only below 200 bytes and within one line; anything else falls back to the
  // name at the cursor.
  if (b->selected() && b->selection_position(&from, &to) && to - from < 200) {
    char* t = b->text_range(from, to);
    word = t ? t : "";
    // text_range hands over memory from malloc, so it is copied and then released with free.
    free(t);
    if (word.find('\n') != std::string::npos) word.clear();
  }
  if (word.empty()) {
    // The name at the cursor, with the members written after it ("pt.x").
    auto part = [b](int pos) {
      const char c = b->byte_at(pos);
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    };
    // Widens in both directions from the cursor: in "a = pt.x;" a cursor inside "pt" gives "pt.x".
    // Dots left at either end are stripped, so "pt." becomes "pt".
    const int pos = e->insert_position();
    from = pos;
    to = pos;
    while (from > 0 && part(from - 1)) --from;
    while (to < b->length() && part(to)) ++to;
    char* t = b->text_range(from, to);
    word = t ? t : "";
    free(t);
    while (!word.empty() && word[0] == '.') word.erase(0, 1);
    while (!word.empty() && word.back() == '.') word.pop_back();
  }
  if (word.empty()) return;
  AddWatch(word);
}

void DebugSession::ToggleWatchRow(const std::string& path) {
  if (!sim_) return;
  views_->ToggleRow(path);
  if (Standing()) FollowUp(views_->Rebuild(), 1, false);
  else {
    views_->Rebuild();
    view_.DebugViews(views_->model());
  }
}

void DebugSession::SetXramWindow(unsigned first, unsigned last) {
  if (!views_->Active() || !views_->SetXramWindow(first, last)) return;
  // Done even while the program runs, so the next stop already reads the new window.
  if (sim_) sim_->SetStopReads(views_->StopReads());
  if (!Standing()) return;
  // The newly shown rows are read at once.
  SimSession* self = sim_.get();
  sim_->Read({views_->XramWindow()}, [this, self](const std::vector<MemSnapshot>& mem) {
    if (self != sim_.get()) return;
    views_->TakeMore(mem);
    view_.DebugViews(views_->model());
  });
}

void DebugSession::WriteByte(MemSpace space, unsigned addr, const std::string& value) {
  if (!sim_) return;
  unsigned v = 0;
  // The value is tested before the state, so a mistyped byte is reported as such even while the
  // program runs.
  if (!ByteValue(value, &v)) {
    Message("'" + value + "' ist kein Byte: erlaubt sind 00 bis FF (hexadezimal).", true);
    return;
  }
  if (!Standing()) {
    Message("Der Speicher kann nur ge\xC3\xA4ndert werden, w\xC3\xA4hrend das Programm steht.", true);
    return;
  }
  if (!sim_->Write(space, addr, {static_cast<unsigned char>(v)}))
    Message("An diese Adresse kann nicht geschrieben werden.", true);
}

// Moves the cursor only; the blue frame stays on the PC's line, so looking at a caller does not
// change where the program is shown to stand.
void DebugSession::ShowCall(size_t index) {
  const std::vector<CallFrame>& chain = views_->chain();
  if (!sim_ || index >= chain.size()) return;
  const SourceLine& at = chain[index].line;
  MyEdi* doc = at.file.empty() ? nullptr : DocumentOf(at.file, true);
  if (!doc) {
    Message("Zu " + Hex4(chain[index].call) + " ist keine Quellzeile bekannt.", true);
    return;
  }
  if (doc != docs_.Active()) docs_.Activate(doc);
  const int pos = PosOfLine(doc, at.line);
  doc->insert_position(pos);
  doc->ShowPos(pos);
  doc->UpdateStatus();
  docs_.FocusEditor();
}

void DebugSession::ResetStopwatch() {
  if (!sim_) return;
  views_->ResetStopwatch();
  view_.DebugViews(views_->model());
}

MyEdi* DebugSession::Document() const { return sim_ && docs_.Contains(pc_doc_) ? pc_doc_ : nullptr; }

std::vector<int> DebugSession::BreakLines(const MyEdi* e) const {
  std::vector<int> lines;
  if (!e || !e->buffer()) return lines;
  for (const LineMark& m : e->Marks(MARKS_DOT))
    lines.push_back(LineOfPos(e, std::min(m.pos, e->buffer()->length())));
  // Several marks can lie on one line after lines were joined by editing; the list names each line
  // once, in ascending order.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

int DebugSession::PcLine(const MyEdi* e) const {
  // SetPc leaves one frame mark in a document, so the first is the PC's; no mark means the PC is
  // not in this document.
  if (!e || !e->buffer() || e->Marks(MARKS_FRAME).empty()) return 0;
  return LineOfPos(e, std::min(e->Marks(MARKS_FRAME).front().pos, e->buffer()->length()));
}
