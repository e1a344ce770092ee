// The application shell: the one main window with its menu bar, tool bar, tabs and
// status bar, built on the commands' view of the window (commands/documents.h).
#pragma once
#include <FL/Fl_Group.H>

#include "commands/documents.h"

class EdiTbar;
class Fl_Box;
class Fl_Tile;
class MsgPane;

// Widgets created once at start-up besides those the commands use.
extern EdiTbar* etb;
extern Fl_Group* StatusGrp;
// The tabs and, below them, the bottom area, split by a draggable border.
extern Fl_Tile* work_tile;
// The bottom area: the message pane, and beside it (to its right) any further pane.
extern Fl_Tile* bottom_area;
extern MsgPane* msgpane;
// Status bar text that says which tool runs.
extern Fl_Box* tool_status;

// Shows or hides the bottom area; the tabs take its room while it is hidden.
void ShowMessagePane(bool show);
bool MessagePaneShown();

// Builds the whole widget tree of the main window (without showing it).
void BuildMainWindow();
void cb_win_app(Fl_Widget* w, void* v);
// The tab group's callback: the selected tab becomes the active document.
void cb_tbs(Fl_Widget* w, void* v);
