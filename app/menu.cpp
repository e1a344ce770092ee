#include "app/menu.h"

#include "app/window_commands.h"
#include "commands/assist_commands.h"
#include "commands/bookmark_commands.h"
#include "commands/debug_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/jump_commands.h"
#include "commands/project_commands.h"
#include "commands/search_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"

// The whole command vocabulary in the toolkit's flat submenu layout: a submenu title,
// its items, then an empty item that ends the submenu. The shortcuts come from the key
// table (app/keys.h). "&Letzte Dateien..." becomes a submenu at run time and stays
// greyed while the list is empty; "Projekt s&chließen..." is greyed while no project is
// open. "&Meldungen" is the window's own switch of the message pane.
Fl_Menu_Item menu_mmenu[68] = {
    {"&Datei", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 16, 0},  // 0
    {"&Neu", 0, cb_Neu, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 1
    {"&Oeffnen...", 0, cb_Oeffnen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 2
    {"Schl&ießen", 0, cb_Schl, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 3
    {"&Speichern...", 0, cb_Speichern, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 4
    {"Speichern &unter...", 0, cb_Speichern1, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 5
    {"P&rojekt öffnen...", 0, cb_ProjektOeffnen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 6
    {"Projekt s&chließen...", 0, cb_ProjektSchliessen, 0, FL_MENU_INACTIVE, FL_NORMAL_LABEL, 0, 14, 0},  // 7
    {"Letzte Proje&kte...", 0, cb_LetzteProjekte, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 8
    {"Neues &Projekt...", 0, cb_NeuesProjekt, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 9
    {"&Letzte Dateien...", 0, 0, 0, FL_MENU_INACTIVE, FL_NORMAL_LABEL, 0, 14, 0},  // 10
    {"&Beenden", 0, cb_Beenden, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 11
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 12
    {"&Bearbeiten", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 16, 0},  // 13
    {"Auss&chneiden", 0, cb_Auss, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 14
    {"&Kopieren", 0, cb_Kopieren, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 15
    {"&Einfügen", 0, cb_Einf, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 16
    {"&Suchen...", 0, cb_such, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 17
    {"E&rsetzen...", 0, cb_Ersetzen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 18
    {"&In Dateien suchen...", 0, cb_InDateienSuchen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 19
    {"Rueckgä&ngig", 0, cb_Rueckg, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 20
    {"&Wiederherstellen", 0, cb_Wiederherstellen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 21
    {"&Uebersetzen", 0, cb_Uebersetzen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 22
    {"&Make", 0, cb_Make, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 23
    {"C&lean", 0, cb_Clean, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 24
    {"&Download", 0, cb_Download, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 25
    {"Shell", 0, cb_Shell, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 26
    {"De&bug", 0, cb_Debug, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 27
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 28
    {"&Einstellungen", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},  // 29
    {"Syntaxhighligth", 0, menu_syntax_cb, 0, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},  // 30
    {"Zeilennummern", 0, cb_Zeilennummern, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 31
    {"&Meldungen", 0, cb_Meldungen, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 32
    {"Vor dem Übersetzen speichern", 0, cb_SaveBeforeBuild, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 33
    {"Suche am Ende von vorn fortsetzen", 0, cb_WrapSearch, 0, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},  // 34
    {"Automatisch einrücken", 0, cb_AutoIndent, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 35
    {"Bytes und Zyklen", 0, cb_CostColumn, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 36
    {"Assembler in Großbuchstaben", 0, cb_AsmUpper, 0, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},  // 37
    {"Z&ielsystem...", 0, cb_Zielsystem, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 38
    {"Bei main an&halten", 0, cb_StopAtMain, 0, FL_MENU_TOGGLE | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},  // 39
    {"Takt&frequenz...", 0, cb_Taktfrequenz, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 40
    {"Intel-Hex", 0, 0, 0, FL_MENU_INACTIVE | FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},  // 41
    {"&Zu Zeile", 0, cb_ZuZeile, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 42
    {"&Sonstiges", 0, 0, 0, FL_MENU_INACTIVE | FL_MENU_INVISIBLE, FL_NORMAL_LABEL, 0, 14, 0},  // 43
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 44
    {"&Funktionen", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},  // 45
    {"&Lesezeichen", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},  // 46
    {"&Rückwärts", 0, cb_Zur, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 47
    {"&Vorwärts", 0, cb_Vorw, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 48
    {"&Umschalten", 0, cb_LZToggle, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 49
    {"&Liste", 0, cb_LZListe, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 50
    {"&Alle löschen", 0, cb_LZAll, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 51
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 52
    {"&Schlüsselworte", 0, 0, 0, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},  // 53
    {"&SFR", 0, cb_SFR, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 54
    {"S&Bit", 0, cb_SBit, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 55
    {"&Mnemonic", 0, cb_Mnemonic, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 56
    {"&C-Keyword", 0, cb_CKeyword, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 57
    {"&Direktive", 0, cb_Direktive, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 58
    {"&ASM-Direktive", 0, cb_AsmDirektive, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 59
    {"C-&Types", 0, cb_CTypes, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 60
    {"&Variable", 0, cb_Variable, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 61
    {"&Label", 0, cb_Label, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 62
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 63
    {"&Hilfe zum Wort", 0, cb_WortHilfe, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 64
    {"&Vervollständigen", 0, cb_Vervollstaendigen, 0, 0, FL_NORMAL_LABEL, 0, 14, 0},  // 65
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 66
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 67
};
