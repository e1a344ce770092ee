// The highlighting switch of the active document.
#include <FL/Fl_Menu_.H>

#include "commands/commands.h"
#include "commands/documents.h"
#include "editor/MyEdi.h"
#include "highlight/upkeep.h"

// Shows the active document's highlighting switch in the check box and restyles it.
void menu_syntax_cb(Fl_Widget* w, void*) {
  Fl_Menu_* menu = static_cast<Fl_Menu_*>(w);
  Fl_Menu_Item* item = menu ? const_cast<Fl_Menu_Item*>(menu->find_item(SYNTAX_ITEM_PATH)) : nullptr;
  if (!item) return;
  MyEdi* e = ae;
  if (!e) {
    item->clear();  // the mark shows the active document's switch; there is none
    return;
  }
  e->SetFlag(EF_HIGHLIGHT, item->value() ? 1 : 0);
  style_init(e);
}
