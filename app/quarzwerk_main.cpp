#include <FL/Fl.H>

#include "app/app.h"

int main(int argc, char** argv) {
  BuildMainWindow();
  win_app->show(argc, argv);
  return Fl::run();
}
