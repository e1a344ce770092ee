#include "support/harness.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainwindow.h"
#include "core/tokenizer.h"

namespace {

// The working directory at start-up: some cases change it and must not leave the
// next case somewhere else.
std::string StartCwd() {
  static const std::string cwd = [] {
    char buf[4096];
    return std::string(getcwd(buf, sizeof buf) ? buf : "");
  }();
  return cwd;
}
const std::string& kRememberCwd = StartCwd();  // taken before the first case runs

}  // namespace

void NewApp() {
  delete App::Current();
  App* app = new App;
  char arg0[] = "quarzwerk";
  char* argv[] = {arg0, nullptr};
  app->window().show(1, argv);
}

namespace {

// Back to the start; true when there is a program.
bool CleanUp() {
  if (!StartCwd().empty() && chdir(StartCwd().c_str()) != 0) { /* stays where it is */ }
  siMod = 0;
  App* app = App::Current();
  if (!app) return false;
  // Dialogs and choosers a case left open.
  std::vector<Fl_Window*> others;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w != &app->window()) others.push_back(w);
  for (Fl_Window* w : others) w->hide();
  Fl::focus(nullptr);
  return true;
}

}  // namespace

void ResetApp() {
  if (CleanUp()) NewApp();
}

void EndApp() {
  if (CleanUp()) delete App::Current();
}
