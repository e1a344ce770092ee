// The menu items that replace, go to a line, switch line numbers, list bookmarks,
// keywords, labels and variables, and "&Letzte Dateien...", as the menu bar runs them.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/bookmark_commands.h"
#include "commands/file_commands.h"
#include "editor/list_chooser.h"
#include "editor/replace_dialog.h"
#include "services/settings.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "support/modal.h"

namespace {

// Chooses the menu item at `path` the way the menu bar does: a toggle item is flipped
// before its handler runs.
void Pick(const char* path) {
  // A failed ASSERT leaves only Pick, not the test that called it, so later checks still run after
  // a pick that never happened. The cast is needed because find_item hands out a const item.
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(Menu()->find_item(path));
  ASSERT_NE(item, nullptr) << path;
  ASSERT_TRUE(item->active()) << path;
  ASSERT_TRUE(item->visible()) << path;
  Menu()->picked(item);
}

// Counts the line ends in front of the cursor, so the first line is 1 and a cursor behind the last
// line end stands on a line of its own.
int LineOf(MyEdi* e) { return e->buffer()->count_lines(0, e->insert_position()) + 1; }

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// The entries of "&Letzte Dateien..." as the menu shows them.
std::vector<std::string> RecentLabels() {
  // An empty result can mean an item that is missing, greyed or no submenu, as well as a list
  // without entries. The entries lie in an array of their own behind the item's user_data, ended
  // by an item with a null label.
  std::vector<std::string> out;
  const Fl_Menu_Item* item = Menu()->find_item("&Datei/&Letzte Dateien...");
  if (!item || !item->active() || !item->submenu()) return out;
  for (const Fl_Menu_Item* m = static_cast<const Fl_Menu_Item*>(item->user_data()); m->label();
       m = m->next())
    out.push_back(m->label());
  return out;
}

// Chooses entry `i` of "&Letzte Dateien...".
void PickRecent(size_t i) {
  // Index 0 is the newest file, in the order RecentLabels gives. The item is looked up on each
  // call because every pick may reorder the list.
  const Fl_Menu_Item* item = Menu()->find_item("&Datei/&Letzte Dateien...");
  ASSERT_TRUE(item && item->submenu());
  const Fl_Menu_Item* m = static_cast<const Fl_Menu_Item*>(item->user_data());
  for (size_t k = 0; k < i; ++k) m = m->next();
  ASSERT_NE(m->label(), nullptr);
  Menu()->picked(m);
}

// Runs the program with its settings kept in a folder of the test's own, so what a menu item
// stores can be read back through store(). The folder is set before keeping is switched on and
// before the recent list is loaded; TearDown goes the other way round. Settings and documents have
// separate folders.
class Wired : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    Ws().session().store().SetFolder(cfg.path());
    Ws().session().Keep(true);
    // The recent list of an earlier case in this process goes; this case's folder is empty.
    Ws().recent().Load();
  }
  void TearDown() override {
    Ws().session().Keep(false);
    Ws().session().store().SetFolder("");
  }
  TempDir cfg{"qw-cfg"};
  TempDir tmp;
};

}  // namespace

TEST_F(Wired, LineNumbersSwitchInEveryTabAndGrowWithTheText) {
  WriteFile(tmp / "short.asm", Lines(20));
  WriteFile(tmp / "long.asm", Lines(12000));
  MyEdi* a = OpenTab(tmp / "short.asm");
  MyEdi* b = OpenTab(tmp / "long.asm");
  ASSERT_TRUE(a && b);
  EXPECT_GT(a->linenumber_width(), 0);
  EXPECT_GT(b->linenumber_width(), a->linenumber_width()) << "line 12000 needs a fifth digit";

  Pick("&Einstellungen/Zeilennummern");  // unticks
  EXPECT_EQ(a->linenumber_width(), 0);
  EXPECT_EQ(b->linenumber_width(), 0);
  cb_Neu(nullptr, nullptr);
  EXPECT_EQ(Active()->linenumber_width(), 0) << "a new tab follows the setting";
  // Read from the store without a Save() before it: with keeping on, the pick itself has written
  // the choice.
  EXPECT_FALSE(Ws().session().store().LoadLineNumbers()) << "the choice is kept";

  Pick("&Einstellungen/Zeilennummern");  // ticks again
  for (MyEdi* e : {a, b, Active()}) EXPECT_GT(e->linenumber_width(), 0);
  EXPECT_TRUE(Ws().session().store().LoadLineNumbers());

  // Typing past line 9999 widens the column of the short document too.
  const int narrow = a->linenumber_width();
  // The 20 lines of the short document and these 10000 make 10020, so its numbers now need five
  // digits.
  a->buffer()->append(Lines(10000).c_str());
  EXPECT_GT(a->linenumber_width(), narrow);
}

TEST_F(Wired, CtrlGGoesToALineAndRefusesWords) {
  FakeDialogs dialogs;
  MyEdi* e = OpenTab(tmp / "g.asm", Lines(30));
  ASSERT_TRUE(e);
  struct Case {
    const char* answer;
    int line;  // 0: refused, the cursor stays
  } cases[] = {{"12", 12}, {" 3 ", 3}, {"999", 31}, {"zwölf", 0}, {"0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    dialogs.shown.clear();
    const int before = LineOf(e);
    // The answer has to be queued before the key press, because the handler asks for it while
    // PressShortcut runs.
    dialogs.inputs.push_back(c.answer);
    PressShortcut('g', FL_CTRL);
    ASSERT_EQ(dialogs.Texts("input"), std::vector<std::string>{"Zu Zeile:"});
    if (c.line) {
      EXPECT_EQ(LineOf(e), c.line);
      EXPECT_EQ(e->insert_position(), e->buffer()->line_start(e->insert_position()));
      EXPECT_TRUE(dialogs.Texts("alert").empty());
    } else {
      EXPECT_EQ(LineOf(e), before);
      EXPECT_EQ(dialogs.Texts("alert"),
                std::vector<std::string>{"'" + std::string(c.answer) + "' ist keine Zeilennummer!"});
    }
  }
}

TEST_F(Wired, CtrlHReplacesAllAsOneUndoStepAndF3FindsNext) {
  FakeDialogs dialogs;
  MyEdi* e = OpenTab(tmp / "r.asm", "mov a,r7\nMOV R7,a\nnop\nmov r7,a\n");
  ASSERT_TRUE(e);
  // Set up before Ctrl+H, since the checks right after the key press need the dialog already
  // answered. It returns false while no dialog is showing and true once the button is pressed.
  WhenShown([] {
    ReplaceDialog* d = ReplaceDialog::Showing();
    if (!d) return false;
    d->search_input()->value("r7");
    d->replace_input()->value("r6");
    d->Press(REPLACE_ALL);
    return true;
  });
  PressShortcut('h', FL_CTRL);
  // The search ignores case, so R7 in the second line is replaced too, but the replacement goes in
  // exactly as typed: "MOV R7,a" becomes "MOV r6,a".
  EXPECT_EQ(Text(), "mov a,r6\nMOV r6,a\nnop\nmov r6,a\n");
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"3 Stellen ersetzt"});
  e->buffer()->undo();
  EXPECT_EQ(Text(), "mov a,r7\nMOV R7,a\nnop\nmov r7,a\n") << "one undo takes all back";

  // F3 repeats the last search without asking, from the cursor on.
  Ws().search().text = "MOV";
  // From 0 the first F3 finds the "mov" under the cursor itself. The first line takes 9 characters
  // with its line end, so the second F3, going on behind that match, selects the "MOV" at 9.
  e->insert_position(0);
  PressShortcut(FL_F + 3);
  int s = 0, t = 0;
  ASSERT_TRUE(e->buffer()->selection_position(&s, &t));
  EXPECT_EQ(s, 0);
  PressShortcut(FL_F + 3);
  ASSERT_TRUE(e->buffer()->selection_position(&s, &t));
  EXPECT_EQ(s, 9);
  EXPECT_TRUE(dialogs.Texts("input").empty()) << "F3 asked for the search text";
}

TEST_F(Wired, ListsOfTheFunktionenMenu) {
  FakeDialogs dialogs;
  MyEdi* e = OpenTab(tmp / "l.asm", "X = 5\nstart:\n\tnop\nloop:\tsjmp loop\n");
  ASSERT_TRUE(e);
  std::vector<std::string> shown;
  // The full list is recorded before the filter narrows it, so shown counts all entries and not
  // just those matching the typed text. It must be called before the Pick that opens the chooser.
  auto choose = [&shown](const char* typed) {
    WhenShown([&shown, typed] {
      ListChooser* c = ListChooser::Showing();
      if (!c) return false;
      shown.clear();
      for (int i : c->Listed()) shown.push_back(std::to_string(i));
      c->Filter(typed);
      c->Choose();
      return true;
    });
  };

  choose("loo");
  Pick("&Funktionen/&Schlüsselworte/&Label");
  EXPECT_EQ(shown.size(), 2u) << "start and loop";
  EXPECT_EQ(e->insert_position(), 18);

  choose("");
  Pick("&Funktionen/&Schlüsselworte/&Variable");
  EXPECT_EQ(e->insert_position(), 0);

  // The cursor stands in front of the tab, at 13. The chosen word is inserted there and nothing is
  // replaced, so the old tab ends up between "djnz" and "nop".
  e->insert_position(e->buffer()->line_start(14));  // start of "\tnop"
  choose("djn");
  Pick("&Funktionen/&Schlüsselworte/&Mnemonic");
  EXPECT_EQ(Text(), "X = 5\nstart:\ndjnz\tnop\nloop:\tsjmp loop\n");

  // Bookmarks: none yet, then one at "loop".
  Pick("&Funktionen/&Lesezeichen/&Liste");
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Keine Lesezeichen gesetzt."});
  // The four letters of "djnz" have moved "loop:" from 18 to 22. The cursor then goes back to 0,
  // so that only the jump to the bookmark can bring it to 22 again.
  e->insert_position(22);
  cb_LZToggle(nullptr, nullptr);
  e->insert_position(0);
  choose("");
  Pick("&Funktionen/&Lesezeichen/&Liste");
  EXPECT_EQ(e->insert_position(), 22);
}

TEST_F(Wired, RecentFilesNewestFirstLiteralKeptAndPruned) {
  FakeDialogs dialogs;
  EXPECT_FALSE(Menu()->find_item("&Datei/&Letzte Dateien...")->active()) << "greyed while empty";
  // In a menu label '&' marks a mnemonic and '@' starts a symbol, so the menu shows both doubled,
  // while the store keeps the plain path.
  const std::string a = tmp / "a.asm", odd = tmp / "R&D @x.c", gone = tmp / "gone.asm";
  for (const std::string& p : {a, odd, gone}) WriteFile(p, "nop\n");
  ASSERT_TRUE(OpenTab(a));
  ASSERT_TRUE(OpenTab(odd));
  ASSERT_TRUE(OpenTab(gone));
  EXPECT_EQ(dlg_chooser_folder(), tmp.path()) << "the chooser starts where the last file was";

  std::string oddLabel = tmp.path() + "/R&&D @@x.c";
  EXPECT_EQ(RecentLabels(), (std::vector<std::string>{gone, oddLabel, a}));
  EXPECT_EQ(Ws().session().store().LoadRecentFiles(), (std::vector<std::string>{gone, odd, a})) << "kept at once";

  // An open file: its tab is shown, no second one made; it moves to the front.
  const int tabs = Tabs()->children();
  PickRecent(2);
  EXPECT_EQ(Tabs()->children(), tabs);
  EXPECT_STREQ(Active()->FPath, a.c_str());
  EXPECT_EQ(RecentLabels(), (std::vector<std::string>{a, gone, oddLabel}));

  // A closed file that vanished is reported and dropped; nothing opens.
  ASSERT_TRUE(OpenTab(tmp / "a.asm"));
  // Goes from the last tab to the first, so that closing one does not shift the tabs still to be
  // visited.
  for (int i = Tabs()->children() - 1; i >= 0; --i) {
    MyEdi* e = static_cast<MyEdi*>(Tabs()->child(i));
    if (std::string(e->FPath) == gone) Ws().docs().Close(e);
  }
  unlink(gone.c_str());
  const int before = Tabs()->children();
  // Entry 1 is the vanished file, as picking the first one moved it to the front. The tab count
  // was taken after the closing, so it would show a tab opened by mistake.
  PickRecent(1);
  EXPECT_EQ(Tabs()->children(), before);
  EXPECT_EQ(dialogs.Texts("message"),
            std::vector<std::string>{"Datei --" + gone + "-- gibt es nicht mehr und wird aus der Liste genommen."});
  EXPECT_EQ(RecentLabels(), (std::vector<std::string>{a, oddLabel}));
  EXPECT_EQ(Ws().session().store().LoadRecentFiles(), (std::vector<std::string>{a, odd}));

  // Saving under a new name puts that name first; a fresh start reads the list back.
  dialogs.files.push_back(tmp / "b.asm");
  cb_Speichern1(nullptr, nullptr);
  EXPECT_EQ(Ws().session().store().LoadRecentFiles(), (std::vector<std::string>{tmp / "b.asm", a, odd}));
  Ws().recent().Load();
  EXPECT_EQ(RecentLabels(), (std::vector<std::string>{tmp / "b.asm", a, oddLabel}));

  // A closed file that is still there opens again in a tab of its own.
  for (int i = Tabs()->children() - 1; i >= 0 && Tabs()->children() > 1; --i) {
    MyEdi* e = static_cast<MyEdi*>(Tabs()->child(i));
    // Compares the plain path, not the label with its doubled characters. The loop stops while one
    // tab is left, so the tab bar never runs empty.
    if (std::string(e->FPath) == odd) Ws().docs().Close(e);
  }
  const int fewer = Tabs()->children();
  PickRecent(2);  // odd
  EXPECT_EQ(Tabs()->children(), fewer + 1);
  EXPECT_STREQ(Active()->FPath, odd.c_str());
}

TEST_F(Wired, WindowLineNumbersAndChooserFolderSurviveARestart) {
  Win()->resize(40, 60, 900, 700);
  Pick("&Einstellungen/Zeilennummern");  // off
  dlg_set_chooser_folder(tmp.path());
  Ws().session().Save();

  // All values are changed before Load, or the checks would pass even if nothing were read.
  // SetLineNumbers must change only the running program here: if it also wrote to the store, Load
  // would bring back true.
  Win()->resize(0, 0, 800, 600);
  Ws().session().SetLineNumbers(true);
  dlg_set_chooser_folder("");
  Ws().session().Load();
  EXPECT_EQ(Win()->w(), 900);
  EXPECT_EQ(Win()->h(), 700);
  EXPECT_FALSE(Ws().session().LineNumbers());
  EXPECT_EQ(dlg_chooser_folder(), tmp.path());
}

// Works without the fixture, so keeping is never switched on: neither opening a file nor an
// explicit Save() may create the settings file. It relies on Wired's TearDown having switched
// keeping off again.
TEST(WiredWithoutSettings, TestsAndOtherCallersWriteNothing) {
  TempDir cfg{"qw-cfg"};
  TempDir tmp;
  StartApp();
  Ws().session().store().SetFolder(cfg.path());
  ASSERT_TRUE(OpenTab(tmp / "a.asm", "nop\n"));
  Ws().session().Save();
  EXPECT_FALSE(FileExists(cfg / "quarzwerk.prefs"));
  Ws().session().store().SetFolder("");
}

TEST_F(Wired, WrapSearchSwitchIsKeptForTheNextStart) {
  EXPECT_FALSE(Ws().session().WrapSearch()) << "off at first";
  Pick("&Einstellungen/Suche am Ende von vorn fortsetzen");
  EXPECT_TRUE(Ws().session().WrapSearch());
  // The last argument is the value for a missing entry. It is the opposite of what is expected,
  // here and at the end of the test, so a switch that was never written fails the check.
  EXPECT_TRUE(Ws().session().store().LoadSwitch("search", "wrap", false));
  // A fresh program reads it back, and its tick shows it.
  NewApp();
  Ws().session().store().SetFolder(cfg.path());
  Ws().session().Load();
  EXPECT_TRUE(Ws().session().WrapSearch());
  EXPECT_TRUE(Menu()->find_item("&Einstellungen/Suche am Ende von vorn fortsetzen")->value());
  // The new program needs keeping switched on again, or the next pick would not reach the store.
  Ws().session().Keep(true);
  Pick("&Einstellungen/Suche am Ende von vorn fortsetzen");
  EXPECT_FALSE(Ws().session().store().LoadSwitch("search", "wrap", true));
}
