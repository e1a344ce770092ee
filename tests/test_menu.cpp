// The menu bar: items reach their handlers, shortcuts, greyed and hidden entries.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/menu.h"
#include "commands/settings_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"

namespace {

// The item that a key press with `state` and `key` selects, as the menu bar sees it.
const Fl_Menu_Item* ShortcutItem(int state, int key) {
  // FLTK reads the key event from these static fields, so setting them stands in for a real key
  // press. They keep their values after the return, so each call sets all four.
  Fl::e_state = state;
  Fl::e_keysym = key;
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  // The search skips greyed and hidden entries, so a shortcut that belongs to one of them gives
  // null here.
  return menu_mmenu->test_shortcut();
}

// find_item compares the whole label path, '&' marks included, and gives null when nothing
// matches.
const Fl_Menu_Item* Item(const char* path) { return Menu()->find_item(path); }

// Picks the item at `path` as a click in the menu bar does.
void Pick(const char* path) {
  const Fl_Menu_Item* item = Item(path);
  // A failed ASSERT leaves only Pick, not the calling test, so the caller's checks still run
  // afterwards.
  ASSERT_NE(item, nullptr) << path;
  ASSERT_TRUE(item->active()) << path;
  // The handler runs inside picked(), before it returns, so callers can check its effects at once.
  // A checkbox is flipped first.
  Menu()->picked(item);
}

}  // namespace

// Each item with a handler reaches it: what the handler does is seen in the program.
TEST(Menu, ItemsReachTheirHandlers) {
  StartApp();
  TempDir tmp;
  struct Case {
    const char* path;
    bool document;  // an .asm document is open before the pick
    std::function<void(FakeDialogs&)> check;
  } cases[] = {
      {"&Datei/&Neu", false,
       [](FakeDialogs&) {
         ASSERT_NE(Active(), nullptr);
         EXPECT_TRUE(Active()->bUnnamed);
       }},
      {"&Datei/&Oeffnen...", false,
       [](FakeDialogs& d) { EXPECT_EQ(d.Texts("file"), std::vector<std::string>{"Datei oeffnen"}); }},
      {"&Datei/Schl&ießen", false,
       [](FakeDialogs& d) {
         EXPECT_EQ(d.Texts("message"), std::vector<std::string>{"Letzter Tab darf nicht gelöscht werden."});
       }},
      {"&Datei/Speichern &unter...", true,
       [](FakeDialogs& d) { EXPECT_EQ(d.Texts("file").size(), 1u); }},
      {"&Bearbeiten/&Suchen...", true,
       [](FakeDialogs& d) { EXPECT_EQ(d.Texts("input"), std::vector<std::string>{"Search String:"}); }},
      {"&Bearbeiten/Rueckgä&ngig", true, [](FakeDialogs&) { EXPECT_EQ(Text(), "nop\n"); }},
      {"&Funktionen/&Lesezeichen/&Umschalten", true,
       [](FakeDialogs&) { EXPECT_EQ(Active()->vLZArr.size(), 1u); }},
      {"&Einstellungen/Syntaxhighligth", true,
       [](FakeDialogs&) {
         // The toolkit flips the box before the handler runs: highlighting goes off.
         EXPECT_EQ(Active()->GetFlag(EF_HIGHLIGHT), 0);
         // The text is "xnop\n" by now: five characters, so five style letters, all the same.
         EXPECT_EQ(Styles(), "AAAAA");
       }},
  };
  // Every row starts from ResetApp and its own FakeDialogs, so no row builds on the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ResetApp();
    FakeDialogs dialogs;
    if (c.document) {
      ASSERT_NE(dialogs.OpenFile(tmp / "m.asm", "nop\n"), nullptr);
      ActiveText()->insert(0, "x");  // something to undo
      Active()->insert_position(0);
      // What was shown while opening is dropped, so that a check such as the single file dialog of
      // "Speichern &unter..." counts only what the pick causes.
      dialogs.shown.clear();
    }
    Pick(c.path);
    c.check(dialogs);
  }
}

TEST(Menu, HighlightingItemFoundByPath) {
  StartApp();
  const Fl_Menu_Item* item = Menu()->find_item(SYNTAX_ITEM_PATH);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->callback(), menu_syntax_cb);
  EXPECT_TRUE(item->checkbox());
  // The box is unticked right after the start, before the test has opened any file.
  EXPECT_FALSE(item->value());
}

TEST(Menu, ShortcutsReachOnlyActiveVisibleItems) {
  StartApp();
  struct Case {
    const char* what;
    // Shift is given in `state` and the key stays lower-case: Ctrl+S and Ctrl+Shift+S both have
    // 's' and differ only in FL_SHIFT.
    int state, key;
    const char* path;  // null: no item
  } cases[] = {
      {"Ctrl+F runs Suchen", FL_CTRL, 'f', "&Bearbeiten/&Suchen..."},
      {"Ctrl+H replaces", FL_CTRL, 'h', "&Bearbeiten/E&rsetzen..."},
      {"Ctrl+G goes to a line", FL_CTRL, 'g', "&Einstellungen/&Zu Zeile"},
      {"Ctrl+N", FL_CTRL, 'n', "&Datei/&Neu"},
      {"Ctrl+O", FL_CTRL, 'o', "&Datei/&Oeffnen..."},
      {"Ctrl+W", FL_CTRL, 'w', "&Datei/Schl&ießen"},
      {"Ctrl+Shift+S is Save as", FL_CTRL | FL_SHIFT, 's', "&Datei/Speichern &unter..."},
      {"Ctrl+S is Save", FL_CTRL, 's', "&Datei/&Speichern..."},
      {"Ctrl+X", FL_CTRL, 'x', "&Bearbeiten/Auss&chneiden"},
      {"Ctrl+C", FL_CTRL, 'c', "&Bearbeiten/&Kopieren"},
      {"Ctrl+V", FL_CTRL, 'v', "&Bearbeiten/&Einfügen"},
      {"Ctrl+Z undo", FL_CTRL, 'z', "&Bearbeiten/Rueckgä&ngig"},
      {"Ctrl+Y redo", FL_CTRL, 'y', "&Bearbeiten/&Wiederherstellen"},
      {"Ctrl+Shift+R backwards", FL_CTRL | FL_SHIFT, 'r', "&Funktionen/&Lesezeichen/&Rückwärts"},
      {"Ctrl+Shift+V forwards", FL_CTRL | FL_SHIFT, 'v', "&Funktionen/&Lesezeichen/&Vorwärts"},
      {"Ctrl+T toggles a bookmark", FL_CTRL, 't', "&Funktionen/&Lesezeichen/&Umschalten"},
      {"Ctrl+Q is bound to nothing", FL_CTRL, 'q', nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fl_Menu_Item* item = ShortcutItem(c.state, c.key);
    if (!c.path) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    // Both sides of the comparison below would be null if neither the key nor the path found an
    // entry, so a mistyped path would pass without this check.
    ASSERT_NE(Item(c.path), nullptr) << c.path;
    EXPECT_EQ(item, Item(c.path));
  }
}

TEST(Menu, CtrlFInWindowOpensSearchDialogOnce) {
  StartApp();
  FakeDialogs dialogs;
  PressShortcut('f', FL_CTRL);
  // Exactly one dialog: a key that both the menu and the editor acted on would show two.
  ASSERT_EQ(dialogs.Texts("input").size(), 1u);
  EXPECT_EQ(dialogs.Texts("input")[0], "Search String:");
}

TEST(Menu, DebugAndTheProjectItemsShowOneSettingWaitsHidden) {
  StartApp();
  const Fl_Menu_Item* debug = Menu()->find_item("&Bearbeiten/De&bug");
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->active());
  EXPECT_TRUE(debug->visible());
  struct Case {
    const char* path;
    bool visible, active;
  } cases[] = {
      {"&Datei/P&rojekt öffnen...", true, true},
      {"&Datei/Projekt s&chließen...", true, false},  // no project is open
      {"&Datei/Letzte Proje&kte...", true, true},
      {"&Datei/Neues &Projekt...", true, true},
      {"&Einstellungen/Z&ielsystem...", true, true},
      {"&Einstellungen/&Sonstiges", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Fl_Menu_Item* item = Menu()->find_item(c.path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->visible() != 0, c.visible);
    EXPECT_EQ(item->active() != 0, c.active);
  }
}

namespace {

// The mnemonic of a label: the character after its single '&', lower case (an umlaut
// as its UTF-8 bytes); empty when it has none.
std::string Mnemonic(const char* label) {
  for (const char* p = label; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(p[1]);
    if (c < 0x80) return std::string(1, static_cast<char>(tolower(c)));
    size_t n = 1;
    while ((static_cast<unsigned char>(p[1 + n]) & 0xC0) == 0x80) ++n;
    return std::string(p + 1, n);
  }
  return "";
}

}  // namespace

// Within each menu every mnemonic letter is one item's (Alt+B, L runs Clean, not Cut),
// and no two items, nor two rows of the key table, share a shortcut.
TEST(Menu, NoMnemonicOrShortcutIsTakenTwice) {
  StartApp();
  const Fl_Menu_Item* table = Menu()->menu();
  // The flat table: a submenu's items follow its title up to an empty item.
  std::vector<std::map<std::string, std::string>> levels(1);
  std::vector<std::string> titles = {"menu bar"};
  std::map<int, std::string> shortcuts;
  for (int i = 0, n = table->size(); i < n; ++i) {
    const Fl_Menu_Item& item = table[i];
    if (!item.label()) {
      if (levels.size() > 1) {
        levels.pop_back();
        titles.pop_back();
      }
      continue;
    }
    const std::string m = Mnemonic(item.label());
    if (!m.empty()) {
      auto& taken = levels.back();
      EXPECT_EQ(taken.count(m), 0u) << "'" << m << "' in " << titles.back() << ": " << item.label()
                                    << " and " << taken[m];
      taken[m] = item.label();
    }
    if (item.shortcut()) {
      EXPECT_EQ(shortcuts.count(item.shortcut()), 0u)
          << item.label() << " and " << shortcuts[item.shortcut()] << " share a shortcut";
      shortcuts[item.shortcut()] = item.label();
    }
    if (item.submenu()) {
      levels.emplace_back();
      titles.push_back(item.label());
    }
  }
  for (size_t i = 0; i < kKeyCount; ++i)
    for (size_t j = i + 1; j < kKeyCount; ++j)
      EXPECT_FALSE(kKeys[i].key == kKeys[j].key && kKeys[i].mods == kKeys[j].mods &&
                   kKeys[i].where == kKeys[j].where)
          << "rows " << i << " and " << j << " of the key table";
}

// Uebersetzen, Make and Clean on F7, Shift+F7 and Ctrl+F7, shown in the menu.
TEST(Menu, BuildKeys) {
  StartApp();
  struct Case {
    int mods;
    const char* path;
  } cases[] = {
      {0, "&Bearbeiten/&Uebersetzen"},
      {FL_SHIFT, "&Bearbeiten/&Make"},
      {FL_CTRL, "&Bearbeiten/C&lean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_NE(Item(c.path), nullptr);
    EXPECT_EQ(Item(c.path)->shortcut(), c.mods | (FL_F + 7));
    EXPECT_EQ(ShortcutItem(c.mods, FL_F + 7), Item(c.path));
  }
}

TEST(Menu, HighlightingSwitchWithoutDocumentStaysUnticked) {
  StartApp();
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(Menu()->find_item(SYNTAX_ITEM_PATH));
  item->set();  // the toolkit ticks the box before it calls the handler
  // Calling the handler directly bypasses picked(), which would flip the box itself. set() above
  // has done that part, so the box is ticked on entry and has to be cleared by the handler.
  menu_syntax_cb(Menu(), nullptr);
  EXPECT_FALSE(item->value());
}
