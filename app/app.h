// The application shell: the one main window with its menu bar, tool bar, tabs and
// status bar, built on the commands' view of the window (commands/documents.h).
#pragma once
#include <FL/Fl_Group.H>

#include "commands/documents.h"

class EdiTbar;

// Widgets created once at start-up besides those the commands use.
extern EdiTbar* etb;
extern Fl_Group* StatusGrp;

// Builds the whole widget tree of the main window (without showing it).
void BuildMainWindow();
void cb_win_app(Fl_Widget* w, void* v);
// The tab group's callback: the selected tab becomes the active document.
void cb_tbs(Fl_Widget* w, void* v);
