// What the editor tells and offers about the 8051 at the cursor of the active document:
// the help on the word (F1) and the completion list (Ctrl+Space).
#pragma once
class Fl_Widget;

// "Hilfe zum Wort": the help on the word at the cursor in the help window; says so when
// there is no word there or nothing is known about it.
void cb_WortHilfe(Fl_Widget*, void*);
// "Vervollständigen": the list of words that begin with what was typed before the
// cursor; a beep when none does.
void cb_Vervollstaendigen(Fl_Widget*, void*);
