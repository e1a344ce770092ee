// Command handlers bound to the menu table and the tool bar. Each has the toolkit's
// callback form and ignores both arguments unless its comment says otherwise.
#pragma once
#include <string>

class Fl_Widget;
class MyEdi;

// File commands
void cb_Neu(Fl_Widget*, void*);
void cb_Oeffnen(Fl_Widget*, void*);
void cb_Schl(Fl_Widget*, void*);
void cb_Speichern(Fl_Widget*, void*);
void cb_Speichern1(Fl_Widget*, void*);
void cb_Beenden(Fl_Widget*, void*);
// Opens the file at `path` in a new tab and activates it, as "&Oeffnen..." does with the
// path chosen; null, after telling the user why, when it cannot be opened.
MyEdi* OpenDocument(const std::string& path);

// Edit commands
void cb_Auss(Fl_Widget*, void*);
void cb_Kopieren(Fl_Widget*, void*);
void cb_Einf(Fl_Widget*, void*);
void cb_Rueckg(Fl_Widget*, void*);
void cb_Wiederherstellen(Fl_Widget*, void*);

// Tool-chain commands
void cb_Uebersetzen(Fl_Widget*, void*);
void cb_Make(Fl_Widget*, void*);
void cb_Clean(Fl_Widget*, void*);
void cb_Download(Fl_Widget*, void*);
void cb_Shell(Fl_Widget*, void*);
void cb_Debug(Fl_Widget*, void*);

// Search, bookmarks and the highlighting switch
void cb_such(Fl_Widget*, void*);
void such2_cb(Fl_Widget*, void*);
void cb_Zur(Fl_Widget*, void*);
void cb_Vorw(Fl_Widget*, void*);
void cb_LZToggle(Fl_Widget*, void*);
void cb_LZAll(Fl_Widget*, void*);
// Uses its widget argument as the menu bar that holds the check box.
void menu_syntax_cb(Fl_Widget*, void*);
