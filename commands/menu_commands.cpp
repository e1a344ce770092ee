// Replace, go to line, the line-number switch, the bookmark list, and the keyword, label
// and variable lists.
#include <FL/Fl_Menu_Item.H>

#include "commands/commands.h"
#include "commands/documents.h"
#include "commands/jump_commands.h"
#include "editor/keyword_chooser.h"
#include "editor/replace_dialog.h"
#include "services/settings.h"
#include "editor/MyEdi.h"
#include "editor/linenumbers.h"

void cb_Ersetzen(Fl_Widget*, void*) {
  MyEdi* e = ae;
  AskReplace(e);
}

void cb_LZListe(Fl_Widget*, void*) {
  MyEdi* e = ae;
  ChooseBookmark(e);
}

void cb_Zeilennummern(Fl_Widget*, void*) {
  // The toolkit has flipped the tick already.
  const bool on = LineNumbersOn();
  // The switch belongs to the window, so all tabs follow it and not just the active one. The cast
  // holds because the tab group contains only editors.
  for (int i = 0; i < tbs->children(); ++i) {
    ShowLineNumbers(static_cast<MyEdi*>(tbs->child(i)), on);
  }
  // The tabs have changed by now whether or not settings are kept; only the stored value depends
  // on it.
  if (SettingsKept()) NoteSettingsWrite(SaveLineNumbers(on));
}

void cb_SaveBeforeBuild(Fl_Widget*, void*) {
  // Nothing else needs updating, as SaveBeforeBuildOn() reads the tick from the menu whenever it
  // is asked.
  if (SettingsKept()) NoteSettingsWrite(SaveSaveBeforeBuild(SaveBeforeBuildOn()));
}

void cb_ZuZeile(Fl_Widget*, void*) {
  MyEdi* e = ae;
  // A null editor may be passed on: AskGoToLine() returns before it opens the dialog.
  AskGoToLine(e);
}

void cb_SFR(Fl_Widget*, void*) { ChooseKeyword(ae, KW_SFR); }
void cb_SBit(Fl_Widget*, void*) { ChooseKeyword(ae, KW_SBIT); }
void cb_Mnemonic(Fl_Widget*, void*) { ChooseKeyword(ae, KW_MNEMONIC); }
void cb_CKeyword(Fl_Widget*, void*) { ChooseKeyword(ae, KW_C_KEYWORD); }
void cb_Direktive(Fl_Widget*, void*) { ChooseKeyword(ae, KW_DIRECTIVE); }
void cb_AsmDirektive(Fl_Widget*, void*) { ChooseKeyword(ae, KW_ASM_DIRECTIVE); }
void cb_CTypes(Fl_Widget*, void*) { ChooseKeyword(ae, KW_C_TYPES); }

void cb_Variable(Fl_Widget*, void*) {
  MyEdi* e = ae;
  // The check has to stand here, because GetFlag() is called on the editor before ChooseVariable()
  // can test it for null.
  if (e) ChooseVariable(e, LangOfKind(e->GetFlag(EF_KIND)));
}

void cb_Label(Fl_Widget*, void*) {
  MyEdi* e = ae;
  if (e) ChooseLabel(e, LangOfKind(e->GetFlag(EF_KIND)));
}
