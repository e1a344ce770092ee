#include "commands/tool_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/cmdline.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/workspace.h"

namespace {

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
bool SaveFolder(Workspace& ws, const std::string& folder) {
  if (!ws.session().SaveBeforeBuild()) return true;
  std::vector<MyEdi*> todo;
  for (MyEdi* e : ws.docs().All())
    if (e->GetFlag(EF_MODIFIED) && FolderOf(e->FPath) == folder) todo.push_back(e);
  MyEdi* active = ws.Active();
  for (MyEdi* e : todo)
    if (!ws.io().Save(e)) return false;
  // Naming a document shows it; the build goes on with the one it was asked for.
  if (ws.Active() != active) ws.docs().Activate(active);
  return true;
}

// Runs the make line that `command` builds for the active document.
void RunMake(const char* name, std::string (*command)(const std::string&, const std::string&)) {
  Workspace* ws = Workspace::Current();
  MyEdi* e = ws ? ws->Active() : nullptr;
  if (!e || ws->job().RefuseWhileRunning()) return;
  if (!SaveFolder(*ws, FolderOf(e->FPath))) return;
  // Naming a document may have moved it.
  const std::string folder = FolderOf(e->FPath);
  const std::string problem = MakeNameProblem(e->FName);
  if (!problem.empty()) {
    dlg_alert("Name --%s-- kann nicht an make übergeben werden:\n%s", e->FName, problem.c_str());
    return;
  }
  ToolOrder job;
  job.name = name;
  job.steps.push_back(ShellStep(command(folder, e->FName)));
  job.done = [](const RunResult& r) {
    if (!r.stopped) ReportUnstartable(StatusOf(r), "make");
  };
  ws->job().Launch(std::move(job), folder);
}

// Runs a line the user confirmed or typed, then tells how it went.
void RunAndReport(Workspace& ws, const char* name, const std::string& line, const char* success) {
  ToolOrder job;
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
  ws.job().Launch(std::move(job), CurrentFolder());
}

}  // namespace

void cb_Uebersetzen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  MyEdi* e = ws ? ws->Active() : nullptr;
  if (!e || ws->job().RefuseWhileRunning()) return;
  if (!e->bUnnamed && !Buildable(e)) {
    dlg_message("Datei --%s-- kann nicht übersetzt werden", e->FPath);
    return;
  }
  // The tools read the file on disk: it gets the text on the screen first. A new
  // document is named first; its name decides whether it can be built.
  if (ws->session().SaveBeforeBuild() && (e->bUnnamed || e->GetFlag(EF_MODIFIED)) && !ws->io().Save(e)) return;
  const int kind = e->GetFlag(EF_KIND);
  const char* source = e->FPath;
  if (e->bUnnamed || !Buildable(e)) {
    dlg_message("Datei --%s-- kann nicht übersetzt werden", source);
    return;
  }
  const std::string problem = BuildNameProblem(source, e->FName);
  if (!problem.empty()) {
    dlg_alert("Datei --%s-- kann nicht übersetzt werden:\n%s", source, problem.c_str());
    return;
  }
  const std::string cFn = FolderOf(source);
  const std::string cTx = cFn + "/" + e->FName;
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
                  asm_path.c_str(), source);
        return;
      case AsmFile::kUnreadable:
        dlg_alert("Datei --%s-- lässt sich nicht prüfen und würde beim Übersetzen von --%s-- "
                  "überschrieben!",
                  asm_path.c_str(), source);
        return;
    }
  }
  const std::string ihx = cTx + ".ihx", hex = cTx + ".hex";
  const std::vector<CompileStep> steps = CompileSteps(kind, cFn, cTx, source);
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
  ToolOrder job;
  job.name = "Übersetzen";
  std::vector<std::string> programs;
  for (const CompileStep& c : steps) {
    RunStep step = ShellStep(c.line);
    step.out_copy = {c.out, c.out_append};
    step.err_copy = {c.err, c.err_append};
    job.steps.push_back(step);
    job.show_out.push_back(c.show_out);
    programs.push_back(ToolOf(c.line));
  }
  const size_t pack = job.steps.size() - 1;
  // The program the shell could not start, and the shell's status for it.
  auto missing = std::make_shared<std::pair<std::string, int>>();
  job.after = [pack, ihx, hex, missing, programs](size_t i, const RunResult& r) {
    // The packer's output file is made before it starts; a packer that did not run or
    // failed leaves nothing there worth loading.
    if (i == pack && !r.Ok()) unlink(hex.c_str());
    const int status = StatusOf(r);
    if (!r.stopped && (status == 127 || status == 126 || status == -1)) {
      *missing = {programs[i], status};
      return false;
    }
    // The packer runs only on an image.
    return i + 1 != pack || StampOf(ihx.c_str()).exists;
  };
  job.done = [missing](const RunResult&) {
    if (!missing->first.empty()) ReportUnstartable(missing->second, missing->first);
  };
  ws->job().Launch(std::move(job), CurrentFolder());
}

void cb_Make(Fl_Widget*, void*) { RunMake("Make", MakeCommand); }

void cb_Clean(Fl_Widget*, void*) { RunMake("Clean", CleanCommand); }

void cb_Download(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  MyEdi* e = ws ? ws->Active() : nullptr;
  if (!e || ws->job().RefuseWhileRunning()) return;
  const std::string proposal = DownloadProposal(FolderOf(e->FPath), e->FName);
  const char* line = dlg_input("Befehl zum Download:", proposal.c_str());
  if (!line) return;
  RunAndReport(*ws, "Download", line, "Erfolgreich ausgeführt:");
}

void cb_Shell(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws || ws->job().RefuseWhileRunning()) return;
  const char* line = dlg_input("Konsolen Komando:", "");
  if (!line) return;
  RunAndReport(*ws, "Shell", line, "Erfolgreich:");
}

void cb_StopTool(Fl_Widget*, void*) {
  if (Workspace* ws = Workspace::Current()) ws->job().Stop();
}

void cb_NextPlace(Fl_Widget*, void*) {
  if (Workspace* ws = Workspace::Current()) ws->job().NextPlace();
}

void cb_PrevPlace(Fl_Widget*, void*) {
  if (Workspace* ws = Workspace::Current()) ws->job().PrevPlace();
}
