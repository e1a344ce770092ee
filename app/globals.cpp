#include "app/app.h"

Fl_Double_Window* win_app = nullptr;
Fl_Menu_Bar* mmenu = nullptr;
EdiTbar* etb = nullptr;
Fl_Tabs* tbs = nullptr;
Fl_Group* StatusGrp = nullptr;
Fl_Output* foZeile = nullptr;
Fl_Output* foSpalte = nullptr;

MyEdi* ae = nullptr;
Fl_Text_Buffer* txtbuf = nullptr;
Fl_Text_Buffer* stlbuf = nullptr;
char filename[256];
char cTitel[280] = "Quarzwerk - ";

const char* const SYNTAX_ITEM_PATH = "&Einstellungen/Syntaxhighligth";
