// Tool-chain commands: compile, make, clean, download and shell (the debugger: debugger.cpp).
// Each command line runs to its end through the system shell on the GUI thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/documents.h"
#include "editor/dialogs.h"
#include "core/cmdline.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"

namespace {

// Directory of the active document without the final '/'.
std::string Directory() {
  std::vector<char> cFn(strlen(filename) + 1, 0);
  GetFName(cFn.data());
  return cFn.data();
}

// Runs one line and returns its exit status (see ExitStatus).
int Run(const std::string& line) {
  // Our own buffered output must come before whatever the command prints.
  fflush(nullptr);
  return ExitStatus(system(line.c_str()));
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

// Runs the make line that `command` builds for the active document.
void RunMake(std::string (*command)(const std::string&, const std::string&)) {
  if (!ae) return;
  const std::string problem = MakeNameProblem(ae->FName);
  if (!problem.empty()) {
    dlg_alert("Name --%s-- kann nicht an make übergeben werden:\n%s", ae->FName,
              problem.c_str());
    return;
  }
  ReportUnstartable(Run(command(Directory(), ae->FName)), "make");
}

// Runs a line the user confirmed or typed, then tells how it went.
void RunAndReport(const std::string& line, const char* success) {
  int status = Run(line);
  if (status == 0)
    dlg_message("%s\n%s", success, line.c_str());
  else
    dlg_alert("Fehler (Status %d):\n%s", status, line.c_str());
}

}  // namespace

void cb_Uebersetzen(Fl_Widget*, void*) {
  if (!ae) return;
  const int kind = ae->GetFlag(EF_KIND);
  if (ae->bUnnamed || (kind != KIND_ASM && kind != KIND_C)) {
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
  if (!RemoveOld(ihx) || !RemoveOld(hex)) return;

  // Every step runs whatever the one before did, so the complaints of all of them land in
  // cTx.log and cTx.err; a program the shell cannot start ends the build. The old image is
  // gone, so an image that is there now comes from this build: only that is packed.
  const std::vector<std::string> steps = CompileCommands(kind, cFn, cTx, filename);
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool pack = i + 1 == steps.size();
    if (pack && !Exists(ihx)) return;
    const int status = Run(steps[i]);
    // The shell creates cTx.hex before it starts the packer; a packer that did not run or
    // failed leaves nothing there worth loading.
    if (pack && status != 0) unlink(hex.c_str());
    if (ReportUnstartable(status, ToolOf(steps[i]))) return;
  }
}

void cb_Make(Fl_Widget*, void*) { RunMake(MakeCommand); }

void cb_Clean(Fl_Widget*, void*) { RunMake(CleanCommand); }

void cb_Download(Fl_Widget*, void*) {
  if (!ae) return;
  const std::string proposal = DownloadProposal(Directory(), ae->FName);
  const char* line = dlg_input("Befehl zum Download:", proposal.c_str());
  if (!line) return;
  RunAndReport(line, "Erfolgreich ausgeführt:");
}

void cb_Shell(Fl_Widget*, void*) {
  const char* line = dlg_input("Konsolen Komando:", "");
  if (!line) return;
  RunAndReport(line, "Erfolgreich:");
}
