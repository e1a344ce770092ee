// Widgets and the active-document globals of the one main window, and the tab module.
#pragma once
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>

#include <string>

class EdiTbar;
class MyEdi;

// Widgets created once at start-up.
extern Fl_Double_Window* win_app;
extern Fl_Menu_Bar* mmenu;
extern EdiTbar* etb;
extern Fl_Tabs* tbs;
extern Fl_Group* StatusGrp;
extern Fl_Output* foZeile;
extern Fl_Output* foSpalte;

// The active document: always the tab group's selected editor.
extern MyEdi* ae;
extern Fl_Text_Buffer* txtbuf;
extern Fl_Text_Buffer* stlbuf;
extern char filename[256];
extern char cTitel[280];

// Path of the highlighting check box in the menu bar.
extern const char* const SYNTAX_ITEM_PATH;

// Builds the whole widget tree of the main window (without showing it).
void BuildMainWindow();
void cb_win_app(Fl_Widget* w, void* v);

struct TextFile;

// Creates a document tab labelled `t` for the file named by `filename` and makes it the
// active document. With `pre` the tab takes over that text (New, or a file that Open
// has already read) instead of reading the file. False, with nothing changed, when the
// memory for the document's buffers cannot be had.
bool NeuEdiTab(const char* t, TextFile* pre = nullptr);
void cb_tbs(Fl_Widget* w, void* v);
void SetWTitel();
// Directory part of `filename` without the final '/'; empty when it holds no '/'.
void GetFName(char* cName);
// Sets the tab group's label colour from the active document's modified flag.
void SetTabColour();
// Ticks the highlighting check box when `on`, else unticks it.
void SetSyntaxMark(bool on);
