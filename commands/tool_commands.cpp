// Tool-chain commands: compile, make, clean, download and shell (the debugger: debugger.cpp).
// Each tool runs as a child process inside the event loop (ToolRunner), one at a time; its
// output goes to the window's message pane, and the window stays usable meanwhile.
#include "commands/tool_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "commands/documents.h"
#include "editor/dialogs.h"
#include "core/cmdline.h"
#include "core/textfile.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"

namespace {

// Directory of the active document without the final '/'.
std::string Directory() {
  std::vector<char> cFn(strlen(filename) + 1, 0);
  GetFName(cFn.data());
  return cFn.data();
}

// Tells the user when the shell could not start the program `tool` at all (exit status
// 127: not on the search path; 126: not executable). True when it said so.
bool ReportUnstartable(int status, const std::string& tool) {
  if (status == 127) {
    dlg_alert("Programm --%s-- nicht gefunden", tool.c_str());
    return true;
  }
  if (status == 126 || status == -1) {
    dlg_alert("Programm --%s-- kann nicht gestartet werden", tool.c_str());
    return true;
  }
  return false;
}

// The program a tool line starts: its first word, which is never quoted.
std::string ToolOf(const std::string& line) { return line.substr(0, line.find(' ')); }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

enum class AsmFile { kNone, kSdcc, kOther, kUnreadable };

// What stands where sdcc will write its assembler output. Only a regular file that starts
// with SDCC's own header may be overwritten. A FIFO or device is opened without blocking
// and then refused; a dangling symbolic link counts as someone else's.
AsmFile ProbeAsm(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? AsmFile::kNone : AsmFile::kUnreadable;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? AsmFile::kOther : AsmFile::kUnreadable;
  AsmFile kind = AsmFile::kOther;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[256];
    size_t got = 0;
    while (got < sizeof buf) {
      const ssize_t n = read(fd, buf + got, sizeof buf - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        kind = AsmFile::kUnreadable;
        break;
      }
    }
    if (kind != AsmFile::kUnreadable && IsSdccOutput(std::string(buf, got)))
      kind = AsmFile::kSdcc;
  }
  close(fd);
  return kind;
}

// Removes an image a previous build left, so that nothing older can pass for the result
// of this one. False, after telling the user, when it stays.
bool RemoveOld(const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  dlg_alert("Alte Datei --%s-- kann nicht entfernt werden, nichts übersetzt!", path.c_str());
  return false;
}

// The exit status a shell would report for a step's end: the exit code, 128 + the signal
// number, -1 when it could not be started.
int StatusOf(const RunResult& r) {
  switch (r.how) {
    case RunResult::How::Exited: return r.code;
    case RunResult::How::Signalled: return 128 + r.code;
    case RunResult::How::NotStarted: return -1;
  }
  return -1;
}

// One command's run: its steps, each started as a run of its own when the one before has
// ended, so that the command can decide on the next step from what the last one left.
struct Job {
  std::string name;
  std::vector<RunStep> steps;
  std::vector<bool> show_out;
  size_t current = 0;
  // Before step i starts: false skips it and every later step (the run ends there).
  std::function<bool(size_t)> before;
  // After step i has ended.
  std::function<void(size_t, const RunResult&)> after;
  // After the pane shows the outcome and the tool commands are free again.
  std::function<void(const RunResult&)> done;
  RunResult first_failure;
  bool failed = false;
  bool silent = true;
  bool stopped = false;
  bool halt = false;  // no further step
  RunResult last;
  std::chrono::steady_clock::time_point start;
};

ToolView* gView = nullptr;
Job gJob;
std::string gRunning;  // name of the running command; empty when none runs

ToolRunner& Runner() {
  static ToolRunner runner;
  return runner;
}

void StartNext();

void EndJob() {
  RunResult r = gJob.failed ? gJob.first_failure : gJob.last;
  r.silent = gJob.silent;
  r.stopped = gJob.stopped;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gJob.start).count();
  if (gView) gView->Finish(r);
  for (int i = 0; i < tbs->children(); ++i) MarkPlaces(static_cast<MyEdi*>(tbs->child(i)));
  // The modal message after the run still counts as part of it: nothing else starts
  // before it is closed.
  std::function<void(const RunResult&)> done = std::move(gJob.done);
  if (done) done(r);
  gRunning.clear();
  if (gView) gView->Running("");
}

void StartNext() {
  while (!gJob.halt && !gJob.stopped && gJob.current < gJob.steps.size()) {
    if (gJob.before && !gJob.before(gJob.current)) break;
    if (Runner().Start(gJob.steps[gJob.current])) return;
    ++gJob.current;  // cannot happen while the runner is idle
  }
  EndJob();
}

void ConnectRunner() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  ToolRunner& runner = Runner();
  runner.on_step = [](size_t, const RunStep& step) {
    if (gView) gView->Step(step);
  };
  runner.on_line = [](RunStream stream, const std::string& text) {
    if (stream == RunStream::Out && gJob.current < gJob.show_out.size() &&
        !gJob.show_out[gJob.current])
      return;
    if (gView) gView->Line(stream, text);
  };
  runner.on_step_end = [](size_t, const RunResult& r) {
    if (gView) gView->StepEnd(r);
  };
  runner.on_end = [](const RunResult& r) {
    gJob.last = r;
    gJob.silent = gJob.silent && r.silent;
    if (r.stopped) gJob.stopped = true;
    if (!r.Ok() && !gJob.failed) {
      gJob.failed = true;
      gJob.first_failure = r;
    }
    if (gJob.after) gJob.after(gJob.current, r);
    ++gJob.current;
    StartNext();
  };
}

// Starts a command's steps; says so and starts nothing while another tool runs.
bool Launch(Job job, const std::string& folder) {
  if (ToolRunning()) {
    dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.",
                gRunning.c_str());
    return false;
  }
  ConnectRunner();
  if (job.show_out.size() < job.steps.size()) job.show_out.resize(job.steps.size(), true);
  gJob = std::move(job);
  gJob.start = std::chrono::steady_clock::now();
  gRunning = gJob.name;
  // A new run replaces the places of the one before.
  for (int i = 0; i < tbs->children(); ++i) {
    MyEdi* e = static_cast<MyEdi*>(tbs->child(i));
    if (!e->Marks(MARKS_MARGIN).empty()) {
      e->Marks(MARKS_MARGIN).clear();
      e->redraw();
    }
  }
  if (gView) {
    gView->Running(gRunning);
    gView->Begin(gJob.name, folder);
  }
  StartNext();
  return true;
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

RunStep ShellStep(const std::string& line) {
  RunStep step;
  step.line = line;
  return step;
}

bool Buildable(const MyEdi* e) {
  const int kind = e->GetFlag(EF_KIND);
  return kind == KIND_ASM || kind == KIND_C;
}

// Saves every modified document in `folder` (documents without a name there ask for
// one) before make reads the folder. False when one is not saved: nothing runs then.
bool SaveFolder(const std::string& folder) {
  if (!SaveBeforeBuildOn()) return true;
  std::vector<MyEdi*> todo;
  for (int i = 0; i < tbs->children(); ++i) {
    MyEdi* e = static_cast<MyEdi*>(tbs->child(i));
    if (e->GetFlag(EF_MODIFIED) && DocFolder(e) == folder) todo.push_back(e);
  }
  MyEdi* active = ae;
  for (MyEdi* e : todo)
    if (!SaveDocument(e)) return false;
  // Naming a document shows it; the build goes on with the one it was asked for.
  if (ae != active) Activate(active);
  return true;
}

// Runs the make line that `command` builds for the active document.
void RunMake(const char* name, std::string (*command)(const std::string&, const std::string&)) {
  if (!ae) return;
  if (ToolRunning()) {
    dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.", gRunning.c_str());
    return;
  }
  if (!SaveFolder(Directory())) return;
  const std::string problem = MakeNameProblem(ae->FName);
  if (!problem.empty()) {
    dlg_alert("Name --%s-- kann nicht an make übergeben werden:\n%s", ae->FName,
              problem.c_str());
    return;
  }
  Job job;
  job.name = name;
  job.steps.push_back(ShellStep(command(Directory(), ae->FName)));
  job.done = [](const RunResult& r) {
    if (!r.stopped) ReportUnstartable(StatusOf(r), "make");
  };
  Launch(std::move(job), Directory());
}

// Runs a line the user confirmed or typed, then tells how it went.
void RunAndReport(const char* name, const std::string& line, const char* success) {
  Job job;
  job.name = name;
  job.steps.push_back(ShellStep(line));
  job.done = [line, success](const RunResult& r) {
    if (r.stopped) return;  // the pane says so; the user knows
    const int status = StatusOf(r);
    if (status == 0)
      dlg_message("%s\n%s", success, line.c_str());
    else
      dlg_alert("Fehler (Status %d):\n%s", status, line.c_str());
  };
  Launch(std::move(job), CurrentFolder());
}

// The same file, also under another name (a link, "..", doubled slashes).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool PlaceIn(const MsgPlace& p, const MyEdi* e) {
  if (e->bUnnamed) return false;
  if (SameFile(p.file, e->FPath)) return true;
  for (const std::string& a : p.also)
    if (SameFile(a, e->FPath)) return true;
  return false;
}

// Byte position of the start of line `line` (from 1) in `e`, the last line's start when
// the text is shorter.
int LineStartOf(MyEdi* e, int line) {
  Fl_Text_Buffer* tb = e->buffer();
  int pos = 0;
  if (line > 1) {
    pos = tb->skip_lines(0, line - 1);
    if (pos >= tb->length() && tb->length() > 0) pos = tb->line_start(tb->length());
  }
  return pos;
}

}  // namespace

void SetToolView(ToolView* view) { gView = view; }
bool ToolRunning() { return !gRunning.empty(); }
const std::string& RunningTool() { return gRunning; }
void StopTool() {
  if (Runner().Running()) Runner().Stop();
}
void SetToolGrace(double seconds) { Runner().SetGrace(seconds); }

// The places are bars in the line-number margin: red, warnings orange. A new run
// clears them in every document first, and a document opened later has none.
void MarkPlaces(MyEdi* e) {
  if (!gView || !e || !e->buffer()) return;
  std::vector<LineMark>& marks = e->Marks(MARKS_MARGIN);
  const size_t n = gView->PlaceCount();
  bool added = false;
  for (size_t i = 0; i < n; ++i) {
    const MsgPlace& p = gView->Place(i);
    if (!PlaceIn(p, e)) continue;
    const int id = static_cast<int>(i);
    bool have = false;
    for (const LineMark& m : marks) have = have || m.id == id;
    if (have) continue;
    const Fl_Color color = p.kind == MsgKind::Warning ? fl_rgb_color(230, 150, 0) : fl_rgb_color(210, 30, 30);
    marks.push_back({LineStartOf(e, p.line), id, color});
    added = true;
  }
  if (added) e->redraw();
}

bool GoToPlace(size_t index) {
  if (!gView || index >= gView->PlaceCount()) return false;
  const MsgPlace p = gView->Place(index);
  MyEdi* e = nullptr;
  for (int i = 0; i < tbs->children() && !e; ++i) {
    MyEdi* d = static_cast<MyEdi*>(tbs->child(i));
    if (PlaceIn(p, d)) e = d;
  }
  if (!e) {
    // The first reading of the path that names an existing file; the tool's own otherwise,
    // so that the user is told what is missing.
    std::string path = p.file;
    for (const std::string& a : p.also) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0) break;
      if (stat(a.c_str(), &st) == 0) path = a;
    }
    e = OpenDocument(path);
    if (!e) return false;
  }
  if (e != ae) Activate(e);
  MarkPlaces(e);
  int pos = -1;
  for (const LineMark& m : e->Marks(MARKS_MARGIN))
    if (m.id == static_cast<int>(index)) pos = m.pos;
  Fl_Text_Buffer* tb = e->buffer();
  if (pos < 0) pos = LineStartOf(e, p.line);
  pos = tb->line_start(std::min(pos, tb->length()));
  if (p.column > 1) pos = std::min(tb->line_end(pos), tb->skip_displayed_characters(pos, p.column - 1));
  e->insert_position(pos);
  e->UpdateStatus();
  FocusEditor();
  return true;
}

void cb_Uebersetzen(Fl_Widget*, void*) {
  if (!ae) return;
  if (ToolRunning()) {
    dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.",
                RunningTool().c_str());
    return;
  }
  if (!ae->bUnnamed && !Buildable(ae)) {
    dlg_message("Datei --%s-- kann nicht übersetzt werden", filename);
    return;
  }
  // The tools read the file on disk: it gets the text on the screen first. A new
  // document is named first; its name decides whether it can be built.
  if (SaveBeforeBuildOn() && (ae->bUnnamed || ae->GetFlag(EF_MODIFIED)) && !SaveDocument(ae)) return;
  const int kind = ae->GetFlag(EF_KIND);
  if (ae->bUnnamed || !Buildable(ae)) {
    dlg_message("Datei --%s-- kann nicht übersetzt werden", filename);
    return;
  }
  const std::string problem = BuildNameProblem(filename, ae->FName);
  if (!problem.empty()) {
    dlg_alert("Datei --%s-- kann nicht übersetzt werden:\n%s", filename, problem.c_str());
    return;
  }
  const std::string cFn = Directory();
  const std::string cTx = cFn + "/" + ae->FName;
  if (kind == KIND_C) {
    // sdcc writes cTx.asm; a hand-written assembler source of that name would be lost.
    const std::string asm_path = cTx + ".asm";
    switch (ProbeAsm(asm_path)) {
      case AsmFile::kNone:
      case AsmFile::kSdcc:
        break;
      case AsmFile::kOther:
        dlg_alert("Datei --%s-- stammt nicht von SDCC und würde beim Übersetzen von --%s-- "
                  "überschrieben!",
                  asm_path.c_str(), filename);
        return;
      case AsmFile::kUnreadable:
        dlg_alert("Datei --%s-- lässt sich nicht prüfen und würde beim Übersetzen von --%s-- "
                  "überschrieben!",
                  asm_path.c_str(), filename);
        return;
    }
  }
  const std::string ihx = cTx + ".ihx", hex = cTx + ".hex";
  const std::vector<CompileStep> steps = CompileSteps(kind, cFn, cTx, filename);
  // The files the build's output is copied into pass the checks of Open before anything
  // runs: a FIFO, a device or a link there stops the build with a message.
  for (const CompileStep& c : steps) {
    for (const std::string& side : {c.out, c.err}) {
      const std::string why = side.empty() ? std::string() : SideFileProblem(side.c_str());
      if (!why.empty()) {
        dlg_alert("%s\nNichts übersetzt.", why.c_str());
        return;
      }
    }
  }
  if (!RemoveOld(ihx) || !RemoveOld(hex)) return;

  // Every step runs whatever the one before did, so the complaints of all of them land in
  // cTx.log and cTx.err; a program the shell cannot start ends the build. The old image is
  // gone, so an image that is there now comes from this build: only that is packed.
  Job job;
  job.name = "Übersetzen";
  for (const CompileStep& c : steps) {
    RunStep step = ShellStep(c.line);
    step.out_copy = {c.out, c.out_append};
    step.err_copy = {c.err, c.err_append};
    job.steps.push_back(step);
    job.show_out.push_back(c.show_out);
  }
  const size_t pack = job.steps.size() - 1;
  // The program the shell could not start, and the shell's status for it.
  auto missing = std::make_shared<std::pair<std::string, int>>();
  job.before = [pack, ihx](size_t i) { return i != pack || Exists(ihx); };
  job.after = [pack, hex, missing](size_t i, const RunResult& r) {
    // The packer's output file is made before it starts; a packer that did not run or
    // failed leaves nothing there worth loading.
    if (i == pack && !r.Ok()) unlink(hex.c_str());
    const int status = StatusOf(r);
    if (!r.stopped && (status == 127 || status == 126 || status == -1)) {
      *missing = {ToolOf(gJob.steps[i].line), status};
      gJob.halt = true;
    }
  };
  job.done = [missing](const RunResult&) {
    if (!missing->first.empty()) ReportUnstartable(missing->second, missing->first);
  };
  Launch(std::move(job), CurrentFolder());
}

void cb_Make(Fl_Widget*, void*) { RunMake("Make", MakeCommand); }

void cb_Clean(Fl_Widget*, void*) { RunMake("Clean", CleanCommand); }

void cb_Download(Fl_Widget*, void*) {
  if (!ae) return;
  if (ToolRunning()) {
    dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.",
                RunningTool().c_str());
    return;
  }
  const std::string proposal = DownloadProposal(Directory(), ae->FName);
  const char* line = dlg_input("Befehl zum Download:", proposal.c_str());
  if (!line) return;
  RunAndReport("Download", line, "Erfolgreich ausgeführt:");
}

void cb_Shell(Fl_Widget*, void*) {
  if (ToolRunning()) {
    dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.",
                RunningTool().c_str());
    return;
  }
  const char* line = dlg_input("Konsolen Komando:", "");
  if (!line) return;
  RunAndReport("Shell", line, "Erfolgreich:");
}
