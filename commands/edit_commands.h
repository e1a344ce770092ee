// Cut, copy, paste, undo and redo on the active document. Each shows the cursor's line
// and column afterwards.
#pragma once
class Fl_Widget;

void cb_Auss(Fl_Widget*, void*);
void cb_Kopieren(Fl_Widget*, void*);
void cb_Einf(Fl_Widget*, void*);
void cb_Rueckg(Fl_Widget*, void*);
void cb_Wiederherstellen(Fl_Widget*, void*);
