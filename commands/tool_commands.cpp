#include "commands/tool_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/cmdline.h"
#include "core/flashers.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/buildjob.h"
#include "workspace/workspace.h"

namespace {

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// The program a tool line starts: its first word, which is never quoted.
std::string ToolOf(const std::string& line) { return line.substr(0, line.find(' ')); }

RunStep ShellStep(const std::string& line) {
  RunStep step;
  step.line = line;
  return step;
}

bool Buildable(const MyEdi* e) {
  const int kind = e->GetFlag(EF_KIND);
  return kind == KIND_ASM || kind == KIND_C;
}

// Saves every modified document for which `take` holds (documents without a name ask
// for one) before the tools read them. False when one is not saved: nothing runs then.
bool SaveWhere(Workspace& ws, const std::function<bool(const MyEdi*)>& take) {
  if (!ws.session().SaveBeforeBuild()) return true;
  std::vector<MyEdi*> todo;
  for (MyEdi* e : ws.docs().All())
    if (e->GetFlag(EF_MODIFIED) && take(e)) todo.push_back(e);
  MyEdi* active = ws.Active();
  for (MyEdi* e : todo)
    if (!ws.io().Save(e)) return false;
  // Naming a document shows it; the build goes on with the one it was asked for.
  if (active && ws.Active() != active) ws.docs().Activate(active);
  return true;
}

// Every modified document in `folder`, before make reads the folder.
bool SaveFolder(Workspace& ws, const std::string& folder) {
  return SaveWhere(ws, [&](const MyEdi* e) { return FolderOf(e->FPath) == folder; });
}

// Every modified document of the project's folder (and below) and every source of it.
bool SaveProjectFiles(Workspace& ws) {
  const std::string inside = ws.project().Folder() + "/";
  const std::vector<std::string> sources = ws.project().Sources();
  return SaveWhere(ws, [&](const MyEdi* e) {
    const std::string path = e->FPath;
    return path.compare(0, inside.size(), inside) == 0 ||
           std::find(sources.begin(), sources.end(), path) != sources.end();
  });
}

// The size line after make, from the memory summary beside the image that make left for
// the active file (<FNM>.ihx), when the summary is not older than the image.
RunReport MakeSizeReport(const std::string& base, const TargetSettings& target) {
  const FileStamp image = StampOf((base + ".ihx").c_str());
  const FileStamp mem = StampOf((base + ".mem").c_str());
  if (!image.exists || !mem.exists || mem.mtime.tv_sec < image.mtime.tv_sec) return RunReport();
  return SizeReport(base + ".mem", target);
}

// Builds the open project.
void BuildProject(Workspace& ws) {
  if (!SaveProjectFiles(ws)) return;
  ToolOrder order;
  if (!ProjectBuildOrder(ws.project(), ws.target().Current(), &order)) return;
  ws.job().Launch(std::move(order), ws.project().Folder());
}

// The program a confirmed line starts is there, or the user is told how to get it.
bool ProgramThere(const std::string& line) {
  const std::string program = CommandProgram(line);
  const char* path = getenv("PATH");
  if (program.empty() || ShellBuiltin(program) || ProgramOnPath(program, path ? path : "")) return true;
  dlg_alert("%s", NotInstalledMessage(program).c_str());
  return false;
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
  if (command == MakeCommand) {
    const std::string base = folder + "/" + e->FName;
    const TargetSettings target = ws->target().Current();
    job.report = [base, target](const RunResult& r) {
      return r.stopped ? RunReport() : MakeSizeReport(base, target);
    };
  }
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
  if (!ws || ws->job().RefuseWhileRunning()) return;
  // With a project open its modules are built into one image, whatever is active.
  if (ws->project().IsOpen()) {
    BuildProject(*ws);
    return;
  }
  MyEdi* e = ws->Active();
  if (!e) return;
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
  // sdcc writes cTx.asm; a hand-written assembler source of that name would be lost.
  if (kind == KIND_C && !SdccMayWrite(cTx + ".asm", source)) return;
  const std::string ihx = cTx + ".ihx", hex = cTx + ".hex", mem = cTx + ".mem";
  const TargetSettings target = ws->target().Current();
  const std::vector<CompileStep> steps = CompileSteps(kind, cFn, cTx, source, target);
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
  if (!RemoveOld(ihx) || !RemoveOld(hex) || !RemoveOld(mem)) return;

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
  job.report = [mem, hex, target](const RunResult& r) {
    RunReport report = r.stopped ? RunReport() : SizeReport(mem, target);
    // An image too large for the chip is not ready for the board.
    if (!report.failure.empty()) unlink(hex.c_str());
    return report;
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
  if (!ws || ws->job().RefuseWhileRunning()) return;
  ProjectState& project = ws->project();
  MyEdi* e = ws->Active();
  if (!e && !project.IsOpen()) return;
  // The project's image, else the active file's; what was confirmed last for it comes
  // first, the first proposal without.
  const std::string folder = project.IsOpen() ? project.Folder() : FolderOf(e->FPath);
  const std::string base = project.IsOpen() ? project.Name() : std::string(e->FName);
  const std::string image_base = folder + "/" + base;
  std::string proposal = project.IsOpen() ? project.Data().download : ws->memory().DownloadFor(folder);
  if (proposal.empty()) proposal = DownloadProposal(folder, base);
  std::vector<DlgOffer> offers;
  for (const FlasherPreset* p : PresetsFor(ws->target().Current().part))
    if (FlasherProblem(*p, image_base).empty())
      offers.push_back({p->label, FlasherLine(*p, image_base), p->note});
  const char* answer = dlg_input_offers("Befehl zum Download:", proposal.c_str(), "Vorlage:", offers);
  if (!answer) return;
  const std::string line = answer;
  if (project.IsOpen())
    project.SetDownload(line);
  else
    ws->memory().NoteDownload(folder, line);
  if (!ProgramThere(line)) return;
  RunAndReport(*ws, "Download", line, "Erfolgreich ausgeführt:");
}

void cb_Shell(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws || ws->job().RefuseWhileRunning()) return;
  std::vector<DlgOffer> offers;
  for (const std::string& line : ws->memory().ShellHistory()) offers.push_back({line, line, ""});
  const char* answer = dlg_input_offers("Konsolen Komando:", "", "Letzte Befehle:", offers);
  if (!answer) return;
  const std::string line = answer;
  ws->memory().NoteShell(line);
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
