// Command handlers bound to the menu table and the tool bar. Each has the toolkit's
// callback form and ignores both arguments unless its comment says otherwise.
#pragma once
#include <string>
#include <vector>

class Fl_Widget;
class MyEdi;

// File commands
void cb_Neu(Fl_Widget*, void*);
void cb_Oeffnen(Fl_Widget*, void*);
void cb_Schl(Fl_Widget*, void*);
void cb_Speichern(Fl_Widget*, void*);
void cb_Speichern1(Fl_Widget*, void*);
void cb_Beenden(Fl_Widget*, void*);
// Opens the file at `path` in a new tab as "&Oeffnen..." does after the chooser, and
// puts it first in the recent files. A file that cannot be opened is reported (null).
// Then offers what a save that was cut short left beside the file.
MyEdi* OpenDocument(const std::string& path);
// Saves `e` as "&Speichern..." does (a document without a name asks for one first);
// false, after telling why, when it is not saved.
bool SaveDocument(MyEdi* e);
// Opens every file, in order, as OpenDocument does; what cannot be opened is reported
// in one message that lists every such file (the command line's files).
void OpenDocuments(const std::vector<std::string>& paths);

// Whether settings (recent files, window, line numbers, chooser folder) are written.
// Start-up switches it on; until then (in tests that do not ask for it) the recent list
// lives in memory alone and nothing is written.
void KeepSettings(bool keep);
bool SettingsKept();
// After a settings file write: a failure is told to the user, the first one only.
void NoteSettingsWrite(bool ok);

// "&Letzte Dateien...": the recent files, newest first.
// Reads the kept list and builds the submenu from it.
void LoadRecentMenu();
// Puts `path` first in the list (kept at once) and rebuilds the submenu.
void NoteRecentFile(const std::string& path);
// Builds the submenu under "&Datei/&Letzte Dateien..." from the list; greyed when empty.
void RebuildRecentMenu();
// The recent-file items; the user data is the entry's index in the list. Opens the
// file or shows its tab; a file that is gone is reported and dropped from the list.
void cb_LetzteDatei(Fl_Widget*, void*);

// Window place and panes, line-number setting and chooser folder: read before the window
// is shown, written when the program ends.
void LoadSession();
void SaveSession();
// The window's part of that (its place, its panes and their borders) is the application
// shell's: it hands over how to restore and how to keep it.
void SessionLayoutHooks(void (*restore)(), void (*keep)());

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
void cb_Ersetzen(Fl_Widget*, void*);
void cb_Zur(Fl_Widget*, void*);
void cb_Vorw(Fl_Widget*, void*);
void cb_LZToggle(Fl_Widget*, void*);
void cb_LZAll(Fl_Widget*, void*);
void cb_LZListe(Fl_Widget*, void*);

// "&Einstellungen": the line-number check box (shows or hides the column in every tab
// and keeps the choice) and "&Zu Zeile".
void cb_Zeilennummern(Fl_Widget*, void*);
// "Vor dem Übersetzen speichern": Uebersetzen saves the active document first, Make and
// Clean every modified document in its folder (on at first; kept in the settings).
void cb_SaveBeforeBuild(Fl_Widget*, void*);
void cb_ZuZeile(Fl_Widget*, void*);

// "&Schlüsselworte": keyword lists to insert from, and the label and variable lists of
// the active document to jump to.
void cb_SFR(Fl_Widget*, void*);
void cb_SBit(Fl_Widget*, void*);
void cb_Mnemonic(Fl_Widget*, void*);
void cb_CKeyword(Fl_Widget*, void*);
void cb_Direktive(Fl_Widget*, void*);
void cb_AsmDirektive(Fl_Widget*, void*);
void cb_CTypes(Fl_Widget*, void*);
void cb_Variable(Fl_Widget*, void*);
void cb_Label(Fl_Widget*, void*);
// Uses its widget argument as the menu bar that holds the check box.
void menu_syntax_cb(Fl_Widget*, void*);
