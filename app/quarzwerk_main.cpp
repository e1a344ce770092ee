#include <FL/Fl.H>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/version.h"

namespace {

const char kUsage[] =
    "Aufruf: quarzwerk [OPTION]...\n"
    "Quelltext-Editor und Build-Oberfläche für 8051-Software mit SDCC.\n"
    "Dateien öffnen Sie im Fenster mit \"Datei → Oeffnen...\".\n"
    "\n"
    "  --help               diese Hilfe anzeigen und beenden\n"
    "  --version            die Version anzeigen und beenden\n"
    "\n"
    "Optionen des Toolkits FLTK, unter anderem:\n"
    "  -display RECHNER:N   X-Display, auf dem das Fenster erscheint\n"
    "  -geometry BxH+X+Y    Größe und Lage des Fensters\n"
    "  -scheme NAME         Aussehen der Bedienelemente (gtk+, gleam, plastic, oxy)\n"
    "  -iconic              als Symbol starten\n"
    "\n"
    "Mehr in der Handbuchseite quarzwerk(1).\n";

// --help and --version answer on standard output and end the program before the toolkit
// is touched, so they work without a display. Returns true when one of them was given.
bool AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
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

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  BuildMainWindow();
  win_app->show(argc, argv);
  return Fl::run();
}
