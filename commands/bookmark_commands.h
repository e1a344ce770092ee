// "&Funktionen/&Lesezeichen": bookmarks of the active document.
#pragma once
class Fl_Widget;
class MyEdi;

void cb_LZToggle(Fl_Widget*, void*);
void cb_Zur(Fl_Widget*, void*);
void cb_Vorw(Fl_Widget*, void*);
void cb_LZAll(Fl_Widget*, void*);
void cb_LZListe(Fl_Widget*, void*);

// Lists the bookmarks of `e` ("Lesezeichen"), each as its line number and line text,
// and moves the cursor to the chosen one. Without bookmarks it says
// "Keine Lesezeichen gesetzt." instead.
void ChooseBookmark(MyEdi* e);
