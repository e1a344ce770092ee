#pragma once
#include <FL/Fl_Text_Display.H>

// How each style letter 'A'..'N' is drawn (entry = letter - 'A').
extern Fl_Text_Display::Style_Table_Entry styletable[14];
