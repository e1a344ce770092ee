/*
 * Handles the word help and completion commands for the active document. Both look up the editor
 * at call time and do nothing without one.
 */
#include "commands/assist_commands.h"

#include <FL/fl_ask.H>

#include "editor/MyEdi.h"
#include "editor/completion_list.h"
#include "editor/dialogs.h"
#include "editor/word_help.h"
#include "workspace/workspace.h"

namespace {

MyEdi* CurrentEditor() {
  Workspace* ws = Workspace::Current();
  return ws ? ws->Active() : nullptr;
}

}  // namespace

void cb_WortHilfe(Fl_Widget*, void*) {
  MyEdi* e = CurrentEditor();
  if (!e) return;
  // The word is tested before its help, so "no word here" and "nothing known about it" get
  // different messages.
  const WordHelp w = HelpAtCursor(*e);
  if (w.word.empty())
    dlg_message("Am Cursor steht kein Wort, zu dem es Hilfe gibt.");
  else if (w.help.empty())
    dlg_message("Zu --%s-- gibt es keine Hilfe: kein Befehl, Register, Schlüsselwort, Label "
                "oder Variable.",
                w.word.c_str());
  else
    dlg_help(w.help.title, w.help.Joined());
}

void cb_Vervollstaendigen(Fl_Widget*, void*) {
  MyEdi* e = CurrentEditor();
  // A missing list stays silent; only a failed Open beeps.
  CompletionList* list = e ? e->FindPart<CompletionList>() : nullptr;
  if (list && !list->Open(*e)) fl_beep();
}
