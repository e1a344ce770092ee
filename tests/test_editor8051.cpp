// What the editor tells about the 8051, through the program's own keys, menu and dialog
// seam: F1 on instructions, registers, bits, SDCC's keywords and the document's labels,
// for the target in force; the Schlüsselworte lists in the case the file kind needs;
// Enter keeping the indentation; and the switches of "&Einstellungen", kept between runs.
// The tip and the completion list, which live in windows of their own, are tried in
// test_window_assist.cpp.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "commands/file_commands.h"
#include "commands/settings_commands.h"
#include "editor/MyEdi.h"
#include "editor/keyword_chooser.h"
#include "editor/list_chooser.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "support/modal.h"
#include "workspace/workspace.h"

namespace {

using Words = std::vector<std::string>;

void Key(MyEdi* e, int key, const char* text = "", int state = 0) { KeyInEditor(e, key, text, state); }

// Flips the check box at `path` and runs its handler, as a click in the menu does.
void Pick(const char* path) {
  const Fl_Menu_Item* item = Menu()->find_item(path);
  ASSERT_NE(item, nullptr) << path;
  Menu()->picked(item);
}

class Editor8051 : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  // Opens `text` as `name`, the cursor at the first `|` (taken out of the text).
  MyEdi* Doc(const std::string& name, std::string text) {
    const size_t bar = text.find('|');
    if (bar != std::string::npos) text.erase(bar, 1);
    MyEdi* e = OpenTab(tmp / name, text);
    EXPECT_NE(e, nullptr);
    if (e && bar != std::string::npos) e->insert_position(static_cast<int>(bar));
    Pump();
    return e;
  }

  TempDir tmp{"qw-8051"};
  FakeDialogs dialogs;
};

// A line of `text` begins with `start`.
bool HasLine(const std::string& text, const std::string& start) {
  return ("\n" + text).find("\n" + start) != std::string::npos;
}

}  // namespace

// F1 shows the help on the word at the cursor in the help window, read as the file kind
// says; the keyboard is back in the editor afterwards.
TEST_F(Editor8051, F1ShowsTheHelpOnTheWordAtTheCursor) {
  struct Case {
    const char* name;
    const char* text;  // '|' marks the cursor
    const char* title;
    const char* line;  // the start of one line of the text shown
  } cases[] = {
      {"d.asm", "loop:\tdj|nz\tr7,loop\n", "DJNZ – ", "DJNZ Rn,rel      2     2       D8–DF"},
      {"e.asm", "loop:\tdjnz|\tr7,loop\n", "DJNZ – ", "DJNZ direct,rel  3     2       D5"},
      {"t.c", "void main(void) { TMOD| = 0x01; }\n",
       "TMOD – Betriebsart von Timer 0 (Bits 3..0) und Timer 1 (Bits 7..4)",
       "Adresse 0x89, nach Reset 0x00, nicht bitadressierbar (8051)"},
      {"r.c", "void main(void) { |TR0 = 1; }\n", "TR0 – Timer 0 läuft",
       "Bit 4 von TCON (0x88), Bitadresse 0x8C, nach Reset 0"},
      {"i.c", "void isr(void) __inter|rupt (1) {}\n", "__interrupt – Schlüsselwort von SDCC",
       "  void timer0_isr(void) __interrupt (1) {}"},
      {"l.asm", "delay:\tdjnz\tr7,delay\n\tsjmp\tdel|ay\n", "Label delay", "Definiert in Zeile 1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MyEdi* e = Doc(c.name, c.text);
    dialogs.shown.clear();
    PressShortcut(FL_F + 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "help");
    EXPECT_EQ(dialogs.shown[0].extra.rfind(c.title, 0), 0u) << dialogs.shown[0].extra;
    EXPECT_TRUE(HasLine(dialogs.shown[0].text, c.line)) << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].text.rfind(dialogs.shown[0].extra + "\n", 0), 0u) << "the title heads the text";
    EXPECT_EQ(Fl::focus(), e);
  }

  // No word, and a word nothing is known about.
  Doc("n.asm", "\tmov\ta,| #1\n");
  dialogs.shown.clear();
  PressShortcut(FL_F + 1);
  EXPECT_EQ(dialogs.Texts("message"), Words{"Am Cursor steht kein Wort, zu dem es Hilfe gibt."});
  Doc("u.c", "int x = foo|bar;\n");
  dialogs.shown.clear();
  PressShortcut(FL_F + 1);
  EXPECT_EQ(dialogs.Texts("message"),
            Words{"Zu --foobar-- gibt es keine Hilfe: kein Befehl, Register, Schlüsselwort, Label "
                  "oder Variable."});
}

// The help knows the registers of the target in force: a part's own register only
// where the target has it.
TEST_F(Editor8051, HelpFollowsTheTarget) {
  Doc("a.c", "void main(void) { AUXR| = 0; }\n");
  struct Case {
    const char* part;
    bool known;
  } cases[] = {{"8052", false}, {"AT89S52", true}, {"8051", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TargetSettings t;
    t.part = c.part;
    ASSERT_TRUE(Ws().target().Set(t));
    dialogs.shown.clear();
    PressShortcut(FL_F + 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, c.known ? "help" : "message");
    if (c.known) {
      EXPECT_EQ(dialogs.shown[0].extra.rfind("AUXR – ", 0), 0u) << dialogs.shown[0].extra;
      EXPECT_NE(dialogs.shown[0].text.find("Adresse 0x8E"), std::string::npos);
      EXPECT_NE(dialogs.shown[0].text.find("(AT89S52)"), std::string::npos);
    }
  }
  // The 8051 has no timer 2.
  Doc("b.c", "void main(void) { |T2CON = 0; }\n");
  dialogs.shown.clear();
  PressShortcut(FL_F + 1);
  EXPECT_EQ(dialogs.Texts("help").size(), 0u);
}

// The keyword lists insert in the case the document needs: assembler keywords in
// capitals with the setting, lower case without; in C as SDCC's headers declare them.
TEST_F(Editor8051, KeywordListsInsertInTheCaseTheFileKindNeeds) {
  Pick(ASM_UPPER_ITEM_PATH);

  struct Case {
    const char* name;
    KeywordMenu list;
    const char* typed;  // into the chooser's filter
    const char* inserted;
  } cases[] = {
      {"u.asm", KW_SFR, "tmod", "TMOD"},   {"u.asm", KW_MNEMONIC, "djnz", "DJNZ"},
      {"s.c", KW_SFR, "tmod", "TMOD"},     {"s.c", KW_SBIT, "tr0", "TR0"},
      {"s.c", KW_SBIT, "p1_0", "P1_0"},    {"s.c", KW_C_KEYWORD, "__at", "__at"},
      {"h.h", KW_SFR, "scon", "SCON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.typed);
    MyEdi* e = Doc(c.name, "");
    WhenShown([&] {
      ListChooser* ch = ListChooser::Showing();
      if (!ch) return false;
      ch->Filter(c.typed);
      ch->Choose();
      return true;
    });
    ChooseKeyword(e, c.list);
    EXPECT_EQ(Text(), c.inserted);
  }
  Pick(ASM_UPPER_ITEM_PATH);  // lower case again
  MyEdi* e = Doc("l.asm", "");
  WhenShown([] {
    ListChooser* ch = ListChooser::Showing();
    if (!ch) return false;
    ch->Filter("TMOD");
    ch->Choose();
    return true;
  });
  ChooseKeyword(e, KW_SFR);
  EXPECT_EQ(Text(), "tmod");
}

// Enter keeps the blanks and tabs the line begins with, as that line has them; one undo
// takes the line break and the indentation back; the setting turns it off.
TEST_F(Editor8051, EnterKeepsTheIndentation) {
  struct Case {
    const char* text;   // '|' marks the cursor
    const char* after;  // the text after Enter, '|' the cursor
  } cases[] = {
      {"\tmov\ta,#1|\n", "\tmov\ta,#1\n\t|\n"},
      {"    x = 1;|", "    x = 1;\n    |"},
      {" \t mixed|", " \t mixed\n \t |"},
      {"\t\tinside|the line", "\t\tinside\n\t\t|the line"},
      {"\t|\tin the blanks", "\t\n\t|\tin the blanks"},
      {"none|", "none\n|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MyEdi* e = Doc("i.asm", c.text);
    Key(e, FL_Enter);
    std::string want = c.after;
    const size_t bar = want.find('|');
    want.erase(bar, 1);
    EXPECT_EQ(Text(), want);
    EXPECT_EQ(e->insert_position(), static_cast<int>(bar));
    int pos = 0;
    e->buffer()->undo(&pos);
    std::string before = c.text;
    before.erase(before.find('|'), 1);
    EXPECT_EQ(Text(), before) << "one undo";
  }
  // A selection is replaced by the line break.
  MyEdi* e = Doc("s.asm", "\tmov\ta,|#1\n");
  e->buffer()->select(7, 9);
  Key(e, FL_Enter);
  EXPECT_EQ(Text(), "\tmov\ta,\n\t\n");

  Pick(AUTO_INDENT_ITEM_PATH);
  e = Doc("o.asm", "\tmov\ta,#1|\n");
  Key(e, FL_Enter);
  EXPECT_EQ(Text(), "\tmov\ta,#1\n\n") << "off: a plain Enter";
}

// The three switches start as a fresh program has them and are kept between runs.
TEST_F(Editor8051, TheSwitchesAreKept) {
  TempDir cfg("qw-cfg");
  Ws().session().store().SetFolder(cfg.path());
  Ws().session().Keep(true);
  const char* const paths[] = {AUTO_INDENT_ITEM_PATH, COST_COLUMN_ITEM_PATH, ASM_UPPER_ITEM_PATH};
  const bool fresh[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paths[i]);
    const Fl_Menu_Item* item = Menu()->find_item(paths[i]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value() != 0, fresh[i]);
    Pick(paths[i]);
  }
  Ws().session().Keep(false);
  ResetApp();
  Ws().session().store().SetFolder(cfg.path());
  Ws().session().Load();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(Menu()->find_item(paths[i])->value() != 0, !fresh[i]);
    EXPECT_EQ(Ws().session().EditorOn(static_cast<Session::EditorSwitch>(i)), !fresh[i]);
  }
  Ws().session().store().SetFolder("");
}
