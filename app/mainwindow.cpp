#include <FL/Fl.H>
#include <FL/Fl_Pixmap.H>
#include <FL/filename.H>

#include <cstring>

#include "app/EdiTbar.h"
#include "app/app.h"
#include "app/debug_ui.h"
#include "editor/dialogs.h"
#include "app/menu.h"

// Neither Escape nor the window manager's close request closes the main window:
// the program ends only through "&Beenden".
void cb_win_app(Fl_Widget*, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
}

// The tool-bar images live for the whole run.
static Fl_Pixmap** images;

void BuildMainWindow() {
  SetGermanToolkitTexts();
  images = CreateToolbarImages();

  win_app = new Fl_Double_Window(792, 593, "Quarzwerk - ");
  win_app->labelsize(18);
  win_app->callback(cb_win_app);

  mmenu = new Fl_Menu_Bar(0, 0, 940, 25);
  mmenu->labelsize(16);
  mmenu->menu(menu_mmenu);

  Fl_Group* frame = new Fl_Group(0, 25, 33, 532);
  etb = new EdiTbar(0, 25, 33, 532);
  etb->box(FL_NO_BOX);
  etb->color(FL_BACKGROUND_COLOR);
  etb->selection_color(FL_BACKGROUND_COLOR);
  etb->labeltype(FL_NORMAL_LABEL);
  etb->labelfont(0);
  etb->labelsize(14);
  etb->labelcolor(FL_FOREGROUND_COLOR);
  etb->align(Fl_Align(FL_ALIGN_CENTER));
  etb->when(FL_WHEN_RELEASE);
  AddToolbarButtons(etb, images);
  etb->end();
  frame->end();

  tbs = new Fl_Tabs(33, 33, 757, 532);
  tbs->box(FL_DOWN_FRAME);
  tbs->callback(cb_tbs);

  // Start directory; stays empty when it cannot be determined (for instance when its
  // absolute path does not fit).
  char cTitelBuf[280];
  strncpy(cTitelBuf, cTitel, sizeof cTitelBuf - 1);
  cTitelBuf[sizeof cTitelBuf - 1] = 0;
  SetStartDirectory();
  win_app->copy_label(cTitelBuf);

  tbs->end();
  win_app->resizable(tbs);

  // The fields are wide enough for any line or column number (up to ten digits).
  StatusGrp = new Fl_Group(30, 565, 760, 28);
  foZeile = new Fl_Output(82, 569, 100, 20, "Zeile:");
  foZeile->value("0001");
  foSpalte = new Fl_Output(249, 569, 100, 20, "Spalte:");
  foSpalte->value("001");
  StatusGrp->end();

  win_app->size_range(800, 600, 1600, 1200, 0, 0, 0);
  win_app->end();
  InstallDebugUi();
}
