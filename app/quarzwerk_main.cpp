#include <FL/Fl.H>
#include <FL/filename.H>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainwindow.h"
#include "app/toolkit_args.h"
#include "app/version.h"
#include "core/project.h"
#include "workspace/workspace.h"

namespace {

const char kUsage[] =
    "Aufruf: quarzwerk [OPTION]... [DATEI]...\n"
    "Quelltext-Editor und Build-Oberfläche für 8051-Software mit SDCC: übersetzt,\n"
    "ruft make auf, lädt auf die Zielplatine und lässt das Programm im Simulator s51\n"
    "schrittweise laufen. Jede DATEI öffnet sich in einem eigenen Tab, in der\n"
    "gegebenen Reihenfolge, eine Projektdatei (.qwp) öffnet ihr Projekt;\n"
    "Fenstergröße und Bereiche merkt sich das Programm in\n"
    "~/.config/quarzwerk/quarzwerk.prefs.\n"
    "\n"
    "  -h, --help           diese Hilfe anzeigen und beenden\n"
    "  --version            die Version anzeigen und beenden\n"
    "\n"
    "Optionen des Toolkits FLTK, unter anderem:\n"
    "  -display RECHNER:N   X-Display, auf dem das Fenster erscheint\n"
    "  -geometry BxH+X+Y    Größe und Lage des Fensters\n"
    "  -scheme NAME         Aussehen der Bedienelemente (gtk+, gleam, plastic, oxy)\n"
    "  -iconic              als Symbol starten\n"
    "Andere Optionen werden gemeldet und übergangen.\n"
    "\n"
    "Mehr in der Handbuchseite quarzwerk(1).\n";

// --help (or -h) and --version answer on standard output and end the program before the toolkit
// is touched, so they work without a display. Returns true when one of them was given.
bool AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // After "--" every word is a file, "--help" too.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("Quarzwerk " QW_VERSION "\n", stdout);
      return true;
    }
  }
  return false;
}

// The program ends through exit() ("&Beenden"): the program goes before the toolkit, so
// that whatever a tool or the simulator left running is stopped with the workspace.
void EndApp() { delete App::Current(); }

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  App* app = new App;
  std::atexit(EndApp);
  MainWindow& win = app->window();
  Workspace& ws = app->workspace();
  // The toolkit takes its options now; what -geometry says wins over the kept window.
  CommandLine cmd = ToolkitCommandLine(argc, argv);
  for (const std::string& word : cmd.unknown)
    std::fprintf(stderr, "quarzwerk: unbekannte Option %s wird übergangen\n", word.c_str());
  // The command line is read: show() must not read it again and take the files for
  // unknown options.
  Fl::args(1, argv);
  ws.session().Keep(true);
  ws.session().Load();
  ws.recent().Load();
  ws.target().Load();
  ws.project().LoadRecent();
  ws.memory().Load();
  win.show(argc, argv);
  std::vector<std::string> files, projects;
  for (const std::string& file : cmd.files) {
    char absolute[FL_PATH_MAX];
    // A name too long for the buffer stays as given; opening reports it.
    std::string path = file;
    if (file.size() < sizeof absolute - 1 && fl_filename_absolute(absolute, sizeof absolute, file.c_str()))
      path = absolute;
    // A project file opens its project.
    const size_t n = std::strlen(kProjectExt);
    if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, kProjectExt) == 0)
      projects.push_back(path);
    else
      files.push_back(path);
  }
  for (const std::string& p : projects) ws.project().Open(p);
  ws.io().OpenAll(files);
  return Fl::run();
}
