// "&Suchen...", its repetition forwards (F3) and backwards (Shift+F3), "E&rsetzen..."
// and "&In Dateien suchen..." on the active document and its folder.
#pragma once
class Fl_Widget;

void cb_such(Fl_Widget*, void*);
void such2_cb(Fl_Widget*, void*);
// The match before the cursor (Shift+F3); asks for a text first when there is none.
void cb_suchZurueck(Fl_Widget*, void*);
void cb_Ersetzen(Fl_Widget*, void*);
// Asks "In Dateien suchen nach:" (the last search text offered, selected) and lists each
// line of the searched files that holds it in the message pane.
void cb_InDateienSuchen(Fl_Widget*, void*);
