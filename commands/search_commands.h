// "&Suchen...", its repetition (F3) and "E&rsetzen..." on the active document.
#pragma once
class Fl_Widget;

void cb_such(Fl_Widget*, void*);
void such2_cb(Fl_Widget*, void*);
void cb_Ersetzen(Fl_Widget*, void*);
