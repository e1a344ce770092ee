// Tool-chain commands: compile, make, clean, download, shell and the inactive debugger.
// Each command line runs to its end through the system shell on the GUI thread.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/dialogs.h"
#include "commands/cmdline.h"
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
  const std::string cFn = Directory();
  const std::string cTx = cFn + "/" + ae->FName;
  // Every step runs whatever the one before did; the tools leave their messages in
  // cTx.log and cTx.err.
  for (const std::string& line : CompileCommands(kind, cFn, cTx, filename)) Run(line);
}

void cb_Make(Fl_Widget*, void*) {
  if (!ae) return;
  Run(MakeCommand(Directory(), ae->FName));
}

void cb_Clean(Fl_Widget*, void*) {
  if (!ae) return;
  Run(CleanCommand(Directory(), ae->FName));
}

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

void cb_Debug(Fl_Widget*, void*) { dlg_message("MenüItem -Debugger- gewählt"); }
