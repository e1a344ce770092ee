// "&Datei": New, Open, Close, Save, Save as, the recent files and Quit. Each has the
// toolkit's callback form and ignores both arguments unless its comment says otherwise.
#pragma once
class Fl_Widget;

void cb_Neu(Fl_Widget*, void*);
void cb_Oeffnen(Fl_Widget*, void*);
void cb_Schl(Fl_Widget*, void*);
void cb_Speichern(Fl_Widget*, void*);
void cb_Speichern1(Fl_Widget*, void*);
void cb_Beenden(Fl_Widget*, void*);
// The recent-file items; the user data is the entry's index in the list. Opens the
// file or shows its tab; a file that is gone is reported and dropped from the list.
void cb_LetzteDatei(Fl_Widget*, void*);
