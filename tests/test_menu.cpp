// The menu table: every entry as the user sees it, lookup by path, shortcuts.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/menu.h"
#include "commands/commands.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

const int SUB = FL_SUBMENU, OFF = FL_MENU_INACTIVE, HIDE = FL_MENU_INVISIBLE,
          TOG = FL_MENU_TOGGLE, ON = FL_MENU_VALUE;
const int CTRL = FL_CTRL, SHIFT = FL_SHIFT;

struct Entry {
  const char* label;  // null: end of a submenu
  int shortcut;
  Fl_Callback* handler;
  int flags;
  int size;
};

const Entry kTable[56] = {
    {"&Datei", 0, nullptr, SUB, 16},
    {"&Neu", CTRL + 'n', cb_Neu, 0, 14},
    {"&Oeffnen...", CTRL + 'o', cb_Oeffnen, 0, 14},
    {"Schl&ießen", CTRL + 'w', cb_Schl, 0, 14},
    {"&Speichern...", CTRL + 's', cb_Speichern, 0, 14},
    {"Speichern &unter...", CTRL + SHIFT + 's', cb_Speichern1, 0, 14},
    {"P&rojekt öffnen...", 0, nullptr, OFF | HIDE, 14},
    {"Projekt s&chließen...", 0, nullptr, OFF | HIDE, 14},
    {"Letzte Proje&kte...", 0, nullptr, OFF | HIDE, 14},
    {"Neues &Projekt...", 0, nullptr, OFF | HIDE, 14},
    {"&Letzte Dateien...", 0, nullptr, OFF, 14},
    {"&Beenden", 0, cb_Beenden, 0, 14},
    {nullptr, 0, nullptr, 0, 0},
    {"&Bearbeiten", 0, nullptr, SUB, 16},
    {"Auss&chneiden", CTRL + 'x', cb_Auss, 0, 14},
    {"&Kopieren", CTRL + 'c', cb_Kopieren, 0, 14},
    {"&Einfügen", CTRL + 'v', cb_Einf, 0, 14},
    {"&Suchen...", CTRL + 'f', cb_such, 0, 14},
    {"E&rsetzen...", CTRL + 'f', nullptr, OFF, 14},
    {"Rueckgä&ngig", CTRL + 'z', cb_Rueckg, 0, 14},
    {"&Wiederherstellen", CTRL + 'y', cb_Wiederherstellen, 0, 14},
    {"&Uebersetzen", 0, cb_Uebersetzen, 0, 14},
    {"&Make", 0, cb_Make, 0, 14},
    {"&Clean", 0, cb_Clean, 0, 14},
    {"&Download", 0, cb_Download, 0, 14},
    {"Shell", 0, cb_Shell, 0, 14},
    {"De&bug", FL_F + 5, cb_Debug, 0, 14},
    {nullptr, 0, nullptr, 0, 0},
    {"&Einstellungen", 0, nullptr, SUB, 14},
    {"Syntaxhighligth", 0, menu_syntax_cb, TOG, 14},
    {"Zeilennummern", 0, nullptr, OFF | TOG | ON, 14},
    {"Intel-Hex", 0, nullptr, OFF | TOG, 14},
    {"&Zu Zeile", 0, nullptr, OFF | HIDE, 14},
    {"&Sonstiges", 0, nullptr, OFF | HIDE, 14},
    {nullptr, 0, nullptr, 0, 0},
    {"&Funktionen", 0, nullptr, SUB, 14},
    {"&Lesezeichen", 0, nullptr, SUB, 14},
    {"&Rückwärts", CTRL + SHIFT + 'r', cb_Zur, 0, 14},
    {"&Vorwärts", CTRL + SHIFT + 'v', cb_Vorw, 0, 14},
    {"&Umschalten", CTRL + 't', cb_LZToggle, 0, 14},
    {"&Liste", 0, nullptr, OFF, 14},
    {"&Alle löschen", 0, cb_LZAll, 0, 14},
    {nullptr, 0, nullptr, 0, 0},
    {"&Schlüsselworte", 0, nullptr, SUB, 14},
    {"&SFR", 0, nullptr, OFF, 14},
    {"S&Bit", 0, nullptr, OFF, 14},
    {"&Mnemonic", 0, nullptr, OFF, 14},
    {"&C-Keyword", 0, nullptr, OFF, 14},
    {"&Direktive", 0, nullptr, OFF, 14},
    {"&ASM-Direktive", 0, nullptr, OFF, 14},
    {"C-&Types", 0, nullptr, OFF, 14},
    {"&Variable", 0, nullptr, OFF, 14},
    {"&Label", 0, nullptr, OFF, 14},
    {nullptr, 0, nullptr, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
};

// The item that a key press with `state` and `key` selects, as the menu bar sees it.
const Fl_Menu_Item* ShortcutItem(int state, int key) {
  Fl::e_state = state;
  Fl::e_keysym = key;
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  return menu_mmenu->test_shortcut();
}

}  // namespace

TEST(Menu, TableEntriesInOrder) {
  for (int i = 0; i < 56; ++i) {
    const Entry& want = kTable[i];
    const Fl_Menu_Item& got = menu_mmenu[i];
    SCOPED_TRACE("position " + std::to_string(i) + " " + (want.label ? want.label : "(end)"));
    if (!want.label) {
      EXPECT_EQ(got.label(), nullptr);
      EXPECT_EQ(got.flags, 0);
      EXPECT_EQ(got.callback(), nullptr);
      continue;
    }
    EXPECT_STREQ(got.label(), want.label);
    EXPECT_EQ(got.shortcut(), want.shortcut);
    EXPECT_EQ(got.callback(), want.handler);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.labelsize(), want.size);
    EXPECT_EQ(got.labeltype(), FL_NORMAL_LABEL);
    EXPECT_EQ(got.labelfont(), 0);
    EXPECT_EQ(got.labelcolor(), 0u);
    EXPECT_EQ(got.user_data(), nullptr);
  }
  EXPECT_EQ(menu_mmenu[0].size(), 56);
}

TEST(Menu, HighlightingItemFoundByPath) {
  BuildMainWindow();
  const Fl_Menu_Item* item = mmenu->find_item(SYNTAX_ITEM_PATH);
  ASSERT_EQ(item, &menu_mmenu[29]);
  EXPECT_TRUE(item->checkbox());
  EXPECT_FALSE(item->value());
  EXPECT_EQ(mmenu->find_item("&Funktionen/&Lesezeichen/&Umschalten"), &menu_mmenu[39]);
}

TEST(Menu, ShortcutsReachOnlyActiveVisibleItems) {
  BuildMainWindow();
  struct Case {
    const char* what;
    int state, key;
    int expected;  // position in the table, -1 for none
  } cases[] = {
      {"Ctrl+F runs Suchen, not the inactive Ersetzen", FL_CTRL, 'f', 17},
      {"Ctrl+N", FL_CTRL, 'n', 1},
      {"Ctrl+Shift+S is Save as", FL_CTRL | FL_SHIFT, 's', 5},
      {"Ctrl+S is Save", FL_CTRL, 's', 4},
      {"Ctrl+Y redo", FL_CTRL, 'y', 20},
      {"Ctrl+Shift+R backwards", FL_CTRL | FL_SHIFT, 'r', 37},
      {"Ctrl+Shift+V forwards", FL_CTRL | FL_SHIFT, 'v', 38},
      {"Ctrl+T toggles a bookmark", FL_CTRL, 't', 39},
      {"Ctrl+Q is bound to nothing", FL_CTRL, 'q', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fl_Menu_Item* item = ShortcutItem(c.state, c.key);
    if (c.expected < 0) EXPECT_EQ(item, nullptr);
    else EXPECT_EQ(item, &menu_mmenu[c.expected]);
  }
}

TEST(Menu, CtrlFInWindowOpensSearchDialogOnce) {
  StartApp();
  FakeDialogs dialogs;
  Fl::e_state = FL_CTRL;
  Fl::e_keysym = 'f';
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  Fl::handle(FL_SHORTCUT, win_app);
  ASSERT_EQ(dialogs.Texts("input").size(), 1u);
  EXPECT_EQ(dialogs.Texts("input")[0], "Search String:");
}

TEST(Menu, DebugIsActiveAndHidesNothingElse) {
  BuildMainWindow();
  FakeDialogs dialogs;
  const Fl_Menu_Item* debug = mmenu->find_item("&Bearbeiten/De&bug");
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->active());
  EXPECT_TRUE(debug->visible());
  for (int i : {6, 7, 8, 9, 32, 33}) {
    SCOPED_TRACE(menu_mmenu[i].label());
    EXPECT_FALSE(menu_mmenu[i].visible());
  }
}

TEST(Menu, HighlightingSwitchWithoutDocumentStaysUnticked) {
  BuildMainWindow();
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(mmenu->find_item(SYNTAX_ITEM_PATH));
  item->set();  // the toolkit ticks the box before it calls the handler
  menu_syntax_cb(mmenu, nullptr);
  EXPECT_FALSE(item->value());
}
