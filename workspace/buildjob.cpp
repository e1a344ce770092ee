#include "workspace/buildjob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "core/cmdline.h"
#include "core/memreport.h"
#include "core/projectbuild.h"
#include "core/textfile.h"
#include "editor/dialogs.h"
#include "workspace/project_state.h"

namespace {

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

bool Exists(const std::string& path) { return StampOf(path.c_str()).exists; }

// The program a step's line starts: its first word, which is never quoted.
std::string ToolOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// A module as the project file names it: its path relative to the project.
std::string Entry(const std::string& folder, const std::string& source) {
  return ProjectRelative(folder, source);
}

}  // namespace

int StatusOf(const RunResult& r) {
  switch (r.how) {
    case RunResult::How::Exited: return r.code;
    case RunResult::How::Signalled: return 128 + r.code;
    case RunResult::How::NotStarted: return -1;
  }
  return -1;
}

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

bool SdccMayWrite(const std::string& asm_path, const std::string& source) {
  switch (ProbeAsm(asm_path)) {
    case AsmFile::kNone:
    case AsmFile::kSdcc:
      return true;
    case AsmFile::kOther:
      dlg_alert("Datei --%s-- stammt nicht von SDCC und würde beim Übersetzen von --%s-- "
                "überschrieben!",
                asm_path.c_str(), source.c_str());
      return false;
    case AsmFile::kUnreadable:
      break;
  }
  dlg_alert("Datei --%s-- lässt sich nicht prüfen und würde beim Übersetzen von --%s-- "
            "überschrieben!",
            asm_path.c_str(), source.c_str());
  return false;
}

bool RemoveOld(const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  dlg_alert("Alte Datei --%s-- kann nicht entfernt werden, nichts übersetzt!", path.c_str());
  return false;
}

RunReport SizeReport(const std::string& mem, const TargetSettings& target) {
  RunReport report;
  if (!Exists(mem)) return report;
  MemUse use;
  std::string error;
  if (!ReadMemReport(mem, &use, &error)) {
    report.lines.push_back({"Größe unbekannt: " + error, RunLog::kNote});
    return report;
  }
  const std::vector<std::string> problems = SizeProblems(use, target);
  for (const std::string& p : problems) report.lines.push_back({p, RunLog::kFault});
  report.lines.push_back({SizeLine(use, target), problems.empty() ? RunLog::kPlain : RunLog::kFault});
  if (!problems.empty()) {
    const std::string part = SizesOf(target).name;
    report.failure = part == kCustomPart ? "passt nicht auf das Zielsystem" : "passt nicht auf den " + part;
  }
  return report;
}

bool ProjectBuildOrder(const ProjectState& project, const TargetSettings& target, ToolOrder* order) {
  Project p = project.Data();
  p.target = target;
  BuildPlan plan;
  std::string error;
  if (!PlanBuild(project.File(), p, DiskFiles(), &plan, &error)) {
    dlg_alert("%s\nNichts übersetzt.", error.c_str());
    return false;
  }
  for (const std::string& asm_path : plan.sdcc_writes) {
    const std::string stem = asm_path.substr(0, asm_path.size() - 4);
    std::string source = asm_path;
    for (const ModuleState& m : plan.modules)
      if (m.object == stem + ".rel") source = m.source;
    if (!SdccMayWrite(asm_path, source)) return false;
  }
  // Every step's output goes into the log: it must be a file that can take it.
  const std::string why = SideFileProblem(plan.log.c_str());
  if (!why.empty()) {
    dlg_alert("%s\nNichts übersetzt.", why.c_str());
    return false;
  }
  for (const std::string& old : plan.remove_first)
    if (!RemoveOld(old)) return false;

  const std::string folder = project.Folder();
  ToolOrder o;
  o.name = "Übersetzen";
  o.title = "Übersetzen: Projekt " + project.Name();
  for (const ModuleState& m : plan.modules)
    o.notes.push_back(m.stale ? Entry(folder, m.source) + " wird übersetzt: " + m.reason
                              : Entry(folder, m.source) + " ist aktuell");
  std::vector<bool> after_failure;
  std::vector<std::string> programs;
  for (const BuildStep& b : plan.steps) {
    RunStep step;
    step.line = b.step.line;
    step.folder = folder;
    step.out_copy = {b.step.out, b.step.out_append};
    step.err_copy = {b.step.err, b.step.err_append};
    o.steps.push_back(step);
    o.show_out.push_back(b.step.show_out);
    after_failure.push_back(b.after_failure);
    programs.push_back(ToolOf(b.step.line));
  }
  const size_t pack = o.steps.size() - 1;
  const std::string image = plan.image, hex = plan.hex, mem = plan.mem;
  auto failed = std::make_shared<bool>(false);
  // The program the shell could not start, and the shell's status for it.
  auto missing = std::make_shared<std::pair<std::string, int>>();
  o.after = [=](size_t i, const RunResult& r) {
    if (!r.Ok()) *failed = true;
    // A packer that did not run or failed leaves nothing there worth loading.
    if (i == pack && !r.Ok()) unlink(hex.c_str());
    const int status = StatusOf(r);
    if (!r.stopped && (status == 127 || status == 126 || status == -1)) {
      *missing = {programs[i], status};
      return false;
    }
    if (i + 1 >= after_failure.size()) return true;
    // Every module is compiled; nothing is linked or packed after a failure.
    if (*failed && !after_failure[i + 1]) return false;
    return i + 1 != pack || Exists(image);
  };
  o.report = [mem, hex, target](const RunResult& r) {
    RunReport report = r.stopped ? RunReport() : SizeReport(mem, target);
    // An image too large for the chip is not ready for the board.
    if (!report.failure.empty()) unlink(hex.c_str());
    return report;
  };
  o.done = [missing](const RunResult&) {
    if (!missing->first.empty()) ReportUnstartable(missing->second, missing->first);
  };
  *order = std::move(o);
  return true;
}
