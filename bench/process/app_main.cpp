// Quarzwerk with the files named on its command line opened at start, each through the
// Open command (the file chooser answered with the name), before the window is shown,
// as FLTK's demo editor loads its file. A first argument --no-column switches the
// bytes-and-cycles column off (nothing is kept: the settings are not written here). For the whole-process measurements of
// scripts/bench.sh; everything else is the program itself: the same widgets, commands,
// dialogs and event loop.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>
#include <string>

#include "../program.h"
#include "editor/dialogs.h"
#include "../chooser_answer.h"
#include "commands/file_commands.h"

int main(int argc, char** argv) {
  TheApp();
  ChooserAnswer chooser("qw_app");
  dlg_set_backend(&chooser);
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--no-column") {
    Ws().SetEditorSwitch(Session::kCostColumn, false);
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    chooser.path = argv[i];
    cb_Oeffnen(nullptr, nullptr);
  }
  dlg_set_backend(nullptr);  // the program's own dialogs from here on
  Win()->show();
  return Fl::run();
}
