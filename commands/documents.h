// The open documents and which one is active. The application shell creates the widgets
// named here once at start-up; the commands work with them through the toolkit's own
// interface. Activate() is the one function that writes the active-document globals.
#pragma once
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>

#include <string>

class MyEdi;
struct TextFile;

// Widgets of the main window that the commands use, created by the application shell.
extern Fl_Double_Window* win_app;
extern Fl_Menu_Bar* mmenu;
extern Fl_Tabs* tbs;
extern Fl_Output* foZeile;
extern Fl_Output* foSpalte;

// The active document: always the tab group's selected editor. Written by Activate()
// alone (and by SetStartDirectory() before any document exists).
extern MyEdi* ae;
extern Fl_Text_Buffer* txtbuf;
extern Fl_Text_Buffer* stlbuf;
extern char filename[256];
extern char cTitel[280];

// Path of the highlighting check box in the menu bar.
extern const char* const SYNTAX_ITEM_PATH;
// Path of the line-number check box; its tick says whether tabs show line numbers.
extern const char* const LINENUMBERS_ITEM_PATH;
bool LineNumbersOn();
// Ticks or unticks the line-number check box (the tabs follow with cb_Zeilennummern).
void SetLineNumbersMark(bool on);
// Path of the check box "Vor dem Übersetzen speichern": whether the tools save the
// modified documents first.
extern const char* const SAVE_BEFORE_BUILD_ITEM_PATH;
bool SaveBeforeBuildOn();
void SetSaveBeforeBuildMark(bool on);

// Before any document exists `filename` holds the start directory ("" when it cannot be
// had). Also hooks the editors' status and modified notices to the window.
void SetStartDirectory();

// Makes `e`, a tab of `tbs`, the active document and brings the window in line with it:
// the globals, the selected tab, the title, the tab label colours and the tab's label,
// the highlighting tick, the bookmark marks, the status fields and the keyboard focus.
// The style letters are always current, so nothing is restyled.
void Activate(MyEdi* e);

// Gives the keyboard to the active editor and scrolls its cursor line into view. The one
// place every command that took the keyboard away ends in: the dialogs and lists (through
// the dialog seam), the panes, the jumps to a place and the debugger's stops; and the main
// window when it gets the keyboard back.
void FocusEditor();

// Creates a document tab labelled `label` for `path` that takes over `text` (whose
// block it releases), styled for the kind that `path`'s extension gives, and activates
// it. Null, with nothing changed, when the text does not fit or the memory for the
// buffers cannot be had.
MyEdi* NeuEdiTab(const char* label, const std::string& path, TextFile& text);

// Removes `e`'s tab and releases it with its buffers, then activates the tab that the
// tab group shows next. The last tab is never removed (false).
bool CloseTab(MyEdi* e);

// Sets kind and highlighting of `e` from the first letter of its path's extension and
// restyles it; a name without '.' keeps what `e` had.
void DeriveKind(MyEdi* e);

// Sets the window title from the active document.
void SetWTitel();
// Directory part of `filename` without the final '/'; empty when it holds no '/'.
void GetFName(char* cName);
// Directory of `e`'s path without the final '/'.
std::string DocFolder(const MyEdi* e);
// Sets the tab group's label colour from the active document's modified flag.
void SetTabColour();
// Ticks the highlighting check box when `on`, else unticks it.
void SetSyntaxMark(bool on);
