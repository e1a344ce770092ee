// The application shell: the one main window with its menu bar, tool bar, tabs, panes and
// status bar, built on the commands' view of the window (commands/documents.h). Its
// layout is app/layout.h.
#pragma once
#include <FL/Fl_Group.H>

#include "commands/documents.h"

class EdiTbar;
class Fl_Box;
class MsgPane;

// Widgets created once at start-up besides those the commands use.
extern EdiTbar* etb;
extern Fl_Group* StatusGrp;
extern MsgPane* msgpane;
// Status bar text that says which tool runs.
extern Fl_Box* tool_status;

// Shows or hides the message pane below the tabs; the tabs take its room while it is
// hidden. The tick of "&Einstellungen/Meldungen" follows.
void ShowMessagePane(bool show);
bool MessagePaneShown();
// "&Einstellungen/Meldungen": shows or hides the message pane.
void cb_Meldungen(Fl_Widget*, void*);

// Builds the whole widget tree of the main window (without showing it).
void BuildMainWindow();
void cb_win_app(Fl_Widget* w, void* v);
// The tab group's callback: the selected tab becomes the active document.
void cb_tbs(Fl_Widget* w, void* v);
