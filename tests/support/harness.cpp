#include "support/harness.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/debug_ui.h"
#include "app/layout.h"
#include "commands/documents.h"
#include "editor/replace_dialog.h"
#include "core/tokenizer.h"
#include "editor/MyEdi.h"
#include "editor/search.h"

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

int start_w = 0, start_h = 0;

}  // namespace

void RememberStartState() {
  if (win_app) {
    start_w = win_app->w();
    start_h = win_app->h();
  }
}

void ResetApp() {
  if (!StartCwd().empty() && chdir(StartCwd().c_str()) != 0) { /* stays where it is */ }
  suchtext[0] = 0;
  siMod = 0;
  g_replacement.clear();
  if (!win_app || !tbs) return;

  // Dialogs and choosers a case left open.
  std::vector<Fl_Window*> others;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w != win_app) others.push_back(w);
  for (Fl_Window* w : others) w->hide();

  // Every tab goes, the last one too, as at start-up (where there is none yet).
  while (tbs->children() > 0) {
    MyEdi* e = static_cast<MyEdi*>(tbs->child(0));
    tbs->remove(e);
    Fl_Text_Buffer* tb = e->buffer();
    Fl_Text_Buffer* sb = e->GetStilbuf();
    delete e;
    delete tb;
    delete sb;
  }
  ae = nullptr;
  txtbuf = nullptr;
  stlbuf = nullptr;
  strcpy(cTitel, "Quarzwerk - ");
  SetStartDirectory();
  win_app->copy_label(cTitel);
  tbs->labelcolor(FL_BLACK);
  tbs->redraw();
  SetSyntaxMark(false);
  if (foZeile) foZeile->value("0001");
  if (foSpalte) foSpalte->value("001");
  Fl::focus(nullptr);
  if (start_w > 0 && (win_app->w() != start_w || win_app->h() != start_h))
    win_app->size(start_w, start_h);
  // The panes as start-up leaves them: the message pane at its first height, no debug pane.
  ShowDebugPane(false);
  if (work_area) work_area->SetSizes(WorkArea::Defaults());
  ShowMessagePane(true);
  if (!win_app->shown()) win_app->show();
}
