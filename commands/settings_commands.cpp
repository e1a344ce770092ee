/*
 * Applies the settings menu to the workspace. The check box handlers find their item by its menu
 * path, read its tick and pass it to the active document, the session or the workspace; a missing
 * item or workspace leaves the setting alone. The clock and chip handlers instead edit a copy of
 * the current target and hand it back whole.
 */
#include "commands/settings_commands.h"

#include <FL/Fl_Menu_.H>

#include "core/targets.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/target_dialog.h"
#include "highlight/upkeep.h"
#include "workspace/workspace.h"

// These paths must match the labels the menu is built with, since Box looks the items up by them.
// If one differs, the lookup gives null and its handler does nothing.
const char* const SYNTAX_ITEM_PATH = "&Einstellungen/Syntaxhighligth";
const char* const LINENUMBERS_ITEM_PATH = "&Einstellungen/Zeilennummern";
const char* const SAVE_BEFORE_BUILD_ITEM_PATH = "&Einstellungen/Vor dem Übersetzen speichern";
const char* const WRAP_SEARCH_ITEM_PATH = "&Einstellungen/Suche am Ende von vorn fortsetzen";
const char* const STOP_AT_MAIN_ITEM_PATH = "&Einstellungen/Bei main an&halten";
const char* const AUTO_INDENT_ITEM_PATH = "&Einstellungen/Automatisch einrücken";
const char* const COST_COLUMN_ITEM_PATH = "&Einstellungen/Bytes und Zyklen";
const char* const ASM_UPPER_ITEM_PATH = "&Einstellungen/Assembler in Großbuchstaben";

namespace {

// The check box at `path` of the menu `w`; null when there is none.
Fl_Menu_Item* Box(Fl_Widget* w, const char* path) {
  // A widget that is no menu gives null here. The const is cast away because menu_syntax_cb clears
  // the tick through the returned pointer.
  Fl_Menu_* menu = dynamic_cast<Fl_Menu_*>(w);
  return menu ? const_cast<Fl_Menu_Item*>(menu->find_item(path)) : nullptr;
}

// An editor switch as the tick of its box says.
void EditorSwitch(Fl_Widget* w, const char* path, Session::EditorSwitch s) {
  Fl_Menu_Item* item = Box(w, path);
  Workspace* ws = Workspace::Current();
  if (item && ws) ws->SetEditorSwitch(s, item->value() != 0);
}

}  // namespace

void menu_syntax_cb(Fl_Widget* w, void*) {
  Fl_Menu_Item* item = Box(w, SYNTAX_ITEM_PATH);
  if (!item) return;
  Workspace* ws = Workspace::Current();
  MyEdi* e = ws ? ws->Active() : nullptr;
  if (!e) {
    item->clear();  // the mark shows the active document's switch; there is none
    return;
  }
  // The flag is set before style_init, so the restyling runs with the new switch already in place.
  e->SetFlag(EF_HIGHLIGHT, item->value() ? 1 : 0);
  style_init(e);
}

void cb_Zeilennummern(Fl_Widget* w, void*) {
  Fl_Menu_Item* item = Box(w, LINENUMBERS_ITEM_PATH);
  Workspace* ws = Workspace::Current();
  if (item && ws) ws->SetLineNumbers(item->value() != 0);
}

void cb_SaveBeforeBuild(Fl_Widget* w, void*) {
  Fl_Menu_Item* item = Box(w, SAVE_BEFORE_BUILD_ITEM_PATH);
  Workspace* ws = Workspace::Current();
  if (!item || !ws) return;
  // Set comes before Keep, so the new tick is in the session when Keep is called.
  ws->session().SetSaveBeforeBuild(item->value() != 0);
  ws->session().KeepSaveBeforeBuild();
}

void cb_WrapSearch(Fl_Widget* w, void*) {
  Fl_Menu_Item* item = Box(w, WRAP_SEARCH_ITEM_PATH);
  Workspace* ws = Workspace::Current();
  if (!item || !ws) return;
  ws->session().SetWrapSearch(item->value() != 0);
  ws->session().KeepWrapSearch();
}

void cb_StopAtMain(Fl_Widget* w, void*) {
  Fl_Menu_Item* item = Box(w, STOP_AT_MAIN_ITEM_PATH);
  Workspace* ws = Workspace::Current();
  if (!item || !ws) return;
  ws->session().SetStopAtMain(item->value() != 0);
  ws->session().KeepStopAtMain();
}

void cb_Taktfrequenz(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  // Only the clock is replaced in this copy; the other target settings go back to Set unchanged.
  TargetSettings t = ws->target().Current();
  const std::string now = FormatClockHz(t.clock_hz);
  const char* typed = dlg_input_selected("Taktfrequenz des Zielsystems (z. B. 11,0592 MHz):", now.c_str());
  if (!typed) return;
  unsigned long hz = 0;
  // On a refused entry the handler returns before Set, so the old clock stays in force.
  if (!ParseClockHz(typed, &hz)) {
    dlg_alert("--%s-- ist keine Taktfrequenz (erlaubt: 1 Hz bis 1 GHz, etwa \"12 MHz\" oder "
              "\"11059200\").",
              typed);
    return;
  }
  t.clock_hz = hz;
  ws->target().Set(t);
}

void cb_Zielsystem(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  TargetSettings t = ws->target().Current();
  const std::string scope = ws->project().IsOpen()
                                ? "Für das Projekt --" + ws->project().Name() + "--"
                                : std::string("Voreinstellung, solange kein Projekt geöffnet ist");
  TargetDialog dialog(t, scope);
  // The dialog fills the same copy it was opened with; when it is cancelled, Set is not reached.
  if (!dialog.Run(&t)) return;
  // When Set refuses the target, TargetProblem is asked about the same values to give the reason.
  if (!ws->target().Set(t)) dlg_alert("Zielsystem nicht übernommen: %s", TargetProblem(t).c_str());
}

// This and the next two handlers differ only in path and switch; EditorSwitch does the lookup and
// the null checks.
void cb_AutoIndent(Fl_Widget* w, void*) { EditorSwitch(w, AUTO_INDENT_ITEM_PATH, Session::kAutoIndent); }

void cb_CostColumn(Fl_Widget* w, void*) { EditorSwitch(w, COST_COLUMN_ITEM_PATH, Session::kCostColumn); }

void cb_AsmUpper(Fl_Widget* w, void*) { EditorSwitch(w, ASM_UPPER_ITEM_PATH, Session::kAsmUpper); }
