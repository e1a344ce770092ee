// The window's own verbs: "&Einstellungen/&Meldungen" shows or hides the message pane,
// and Escape in the message pane hides it while no tool runs.
#pragma once
class Fl_Widget;

void cb_Meldungen(Fl_Widget*, void*);
void cb_HideMessages(Fl_Widget*, void*);
