// The tool chain: compile, make, clean, download and shell, each run by the workspace's
// tool job (one at a time; its output goes to the message pane and the window stays
// usable meanwhile), stopping the tool, and going to the places its messages point at.
#pragma once
class Fl_Widget;

void cb_Uebersetzen(Fl_Widget*, void*);
void cb_Make(Fl_Widget*, void*);
void cb_Clean(Fl_Widget*, void*);
void cb_Download(Fl_Widget*, void*);
void cb_Shell(Fl_Widget*, void*);
// Stops the running tool ("Abbrechen", Ctrl+Pause).
void cb_StopTool(Fl_Widget*, void*);
// The next and the previous message place (F8, Shift+F8).
void cb_NextPlace(Fl_Widget*, void*);
void cb_PrevPlace(Fl_Widget*, void*);
