// Quarzwerk with the files named on its command line opened at start, each through the
// Open command (the file chooser answered with the name), before the window is shown,
// as FLTK's demo editor loads its file. For the whole-process measurements of
// scripts/bench.sh; everything else is the program itself: the same widgets, commands,
// dialogs and event loop.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "editor/dialogs.h"
#include "commands/commands.h"

namespace {

// Answers the file chooser with one path; every other dialog is an error here.
struct ChooseThis : DialogBackend {
  std::string path;
  void message(const char* t) override { fprintf(stderr, "qw_app: message: %s\n", t); }
  void alert(const char* t) override { fprintf(stderr, "qw_app: alert: %s\n", t); }
  int choice(const char*, const char*, const char*, const char*) override { return 0; }
  const char* input(const char*, const char*) override { return nullptr; }
  int choose_file(const char*, int, std::string& p) override {
    p = path;
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  BuildMainWindow();
  ChooseThis chooser;
  dlg_set_backend(&chooser);
  for (int i = 1; i < argc; ++i) {
    chooser.path = argv[i];
    cb_Oeffnen(nullptr, nullptr);
  }
  dlg_set_backend(nullptr);  // the program's own dialogs from here on
  win_app->show();
  return Fl::run();
}
