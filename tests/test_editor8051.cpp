// What the editor tells and offers about the 8051, through the program's own keys, menu
// and dialog seam: F1 on instructions, registers, bits, SDCC's keywords and the
// document's labels, for the target in force; the tip under a resting mouse; the
// completion list of Ctrl+Space in the case the file kind needs, whose result SDCC
// compiles; the Schlüsselworte lists in the same case; Enter keeping the indentation;
// and the switches of "&Einstellungen", kept between runs.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>

#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "commands/file_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "editor/completion_list.h"
#include "editor/keyword_chooser.h"
#include "editor/list_chooser.h"
#include "editor/popup.h"
#include "editor/word_tip.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "support/modal.h"
#include "workspace/workspace.h"

namespace {

using Words = std::vector<std::string>;

// A key pressed and released in the editor, through its own key handling (the keys
// the editor does not take go on to the window as shortcuts, as the toolkit sends them).
void Key(MyEdi* e, int key, const char* text = "", int state = 0) {
  static std::string t;
  t = text;
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = const_cast<char*>(t.c_str());
  Fl::e_length = static_cast<int>(t.size());
  if (!e->handle(FL_KEYBOARD)) Fl::handle(FL_SHORTCUT, Win());
  Fl::e_keysym = key;
  e->handle(FL_KEYUP);
}

void Type(MyEdi* e, const std::string& s) {
  for (char c : s) {
    const char one[2] = {c, 0};
    Key(e, static_cast<unsigned char>(c), one);
  }
}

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
  CompletionList* List(MyEdi* e) { return e->FindPart<CompletionList>(); }
  Words OfferedWords(MyEdi* e) {
    Words w;
    for (const Completion& c : List(e)->Offered()) w.push_back(c.word);
    return w;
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

// Resting the mouse on a word shows its help below it; moving off, a key or a click
// takes it away, and the keyboard stays in the editor.
TEST_F(Editor8051, TheMouseRestingOnAWordShowsItsTip) {
  MyEdi* e = Doc("tip.asm", "\tmov\ta,#1\nloop:\tdjnz\tr7,loop\n");
  WordTip* tip = e->FindPart<WordTip>();
  ASSERT_NE(tip, nullptr);
  Fl_Text_Buffer* b = e->buffer();
  const int djnz = b->line_start(b->length() - 1) + 6;  // "loop:\t" then "djnz"
  auto MoveTo = [&](int pos) {
    int x = 0, y = 0;
    ASSERT_TRUE(e->position_to_xy(pos, &x, &y));
    Fl::e_x = x + 3;
    Fl::e_y = y + 4;
    e->handle(FL_MOVE);
  };
  MoveTo(djnz + 1);
  EXPECT_FALSE(tip->Showing()) << "only after a moment";
  ASSERT_TRUE(PumpUntil([&] { return tip->Showing(); }, 3));
  ASSERT_FALSE(tip->Lines().empty());
  EXPECT_EQ(tip->Lines()[0].rfind("DJNZ – ", 0), 0u) << tip->Lines()[0];
  EXPECT_EQ(tip->Shown().word, "djnz");
  int x = 0, y = 0;
  e->position_to_xy(djnz, &x, &y);
  EXPECT_GE(tip->window()->y(), Win()->y_root() + y + 1) << "below the word's line";
  EXPECT_EQ(Fl::focus(), e);

  MoveTo(djnz + 2);  // the same word: it stays
  Pump(WordTip::kDelay + 0.2);
  EXPECT_TRUE(tip->Showing());
  MoveTo(djnz + 4);  // the tab after it: no word
  EXPECT_FALSE(tip->Showing());
  Pump(WordTip::kDelay + 0.2);
  EXPECT_FALSE(tip->Showing()) << "nothing to tell about a tab";

  struct Case {
    const char* what;
    int pos;
    const char* first;
    std::function<void()> away;
  } cases[] = {
      {"a register", 5, "A – ", [&] { Key(e, FL_Right); }},
      {"a label", b->length() - 3, "Label loop", [&] { e->handle(FL_PUSH); }},
      {"a number", 8, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveTo(c.pos);
    Pump(WordTip::kDelay + 0.3);
    if (!c.first) {
      EXPECT_FALSE(tip->Showing());
      continue;
    }
    ASSERT_TRUE(tip->Showing());
    EXPECT_EQ(tip->Lines()[0].rfind(c.first, 0), 0u) << tip->Lines()[0];
    c.away();
    EXPECT_FALSE(tip->Showing());
  }
}

// Ctrl+Space after "tm" in C offers TMOD as SDCC's header declares it; Enter puts it in,
// and SDCC compiles the program.
TEST_F(Editor8051, CompletionInCWritesWhatSdccDeclares) {
  MyEdi* e = Doc("timer.c", "#include <8051.h>\n\nvoid main(void)\n{\n    tm|\n}\n");
  Key(e, ' ', "", FL_CTRL);
  CompletionList* list = List(e);
  ASSERT_TRUE(list->Showing());
  EXPECT_EQ(OfferedWords(e), Words{"TMOD"});
  EXPECT_EQ(list->Typed(), "tm");
  EXPECT_EQ(Fl::focus(), e) << "the keyboard stays in the editor";
  Key(e, FL_Enter);
  EXPECT_FALSE(list->Showing());
  EXPECT_EQ(Text(), "#include <8051.h>\n\nvoid main(void)\n{\n    TMOD\n}\n");
  Type(e, " = 0x01;");
  Key(e, FL_Enter);
  Type(e, "tr");
  Key(e, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(e), (Words{"TR0", "TR1", "TR2"}));
  Key(e, FL_Down);
  Key(e, FL_Tab);
  Type(e, " = 1;");
  EXPECT_EQ(Text(), "#include <8051.h>\n\nvoid main(void)\n{\n    TMOD = 0x01;\n    TR1 = 1;\n}\n");

  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120));
  EXPECT_TRUE(FileExists(tmp / "timer.ihx")) << ReadFile(tmp / "timer.err");
  EXPECT_EQ(ReadFile(tmp / "timer.err").find("error"), std::string::npos) << ReadFile(tmp / "timer.err");
}

// The list goes by the document: its labels and variables first, then the keywords;
// typing filters, the cursor keys choose, Escape and leaving the word close it.
TEST_F(Editor8051, CompletionFiltersAndCloses) {
  MyEdi* e = Doc("c.asm", "COUNTER = 10\nloop:\tnop\nlocal:\tdjnz\tr7,lo|\n");
  CompletionList* list = List(e);
  Key(e, ' ', "", FL_CTRL);
  ASSERT_TRUE(list->Showing());
  ASSERT_GE(list->Offered().size(), 2u);
  EXPECT_EQ(OfferedWords(e), (Words{"local", "loop"})) << "the labels, nothing else begins so";
  EXPECT_EQ(list->Offered()[0].kind, Completion::Kind::Label);

  struct Case {
    const char* what;
    std::function<void()> keys;
    bool open;
    const char* text;  // of the line being typed
  } cases[] = {
      {"typing filters", [&] { Type(e, "o"); }, true, "local:\tdjnz\tr7,loo"},
      {"Escape closes and keeps the text", [&] { Key(e, FL_Escape); }, false, "local:\tdjnz\tr7,loo"},
      {"BackSpace past the word's start closes",
       [&] {
         Key(e, ' ', "", FL_CTRL);
         for (int i = 0; i < 4; ++i) Key(e, FL_BackSpace);
       },
       false, "local:\tdjnz\tr7"},
      {"a comma ends the word", [&] { Type(e, ",C"); Key(e, ' ', "", FL_CTRL); Type(e, ","); }, false,
       "local:\tdjnz\tr7,C,"},
      {"Down and Tab take the second", [&] {
         Type(e, "mo");
         Key(e, ' ', "", FL_CTRL);
         Key(e, FL_Down);
         Key(e, FL_Tab);
       },
       false, "local:\tdjnz\tr7,C,movc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.keys();
    EXPECT_EQ(list->Showing(), c.open);
    Fl_Text_Buffer* b = e->buffer();
    char* line = b->line_text(e->insert_position());
    EXPECT_EQ(std::string(line), c.text);
    free(line);
  }
  // Variables come after labels, each group in order, then the keywords.
  Type(e, " ");
  Type(e, "co");
  Key(e, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(e), Words{"COUNTER"});
  Key(e, FL_Escape);
  // Nothing begins so: no list.
  Type(e, "qq");
  Key(e, ' ', "", FL_CTRL);
  EXPECT_FALSE(list->Showing());
}

// Assembler keywords come in lower case, or in capitals with the setting; the keyword
// lists insert in the case the document needs, as completion does.
TEST_F(Editor8051, KeywordsInTheCaseTheFileKindNeeds) {
  MyEdi* a = Doc("k.asm", "\tmo|\n");
  Key(a, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(a), (Words{"mov", "movc", "movx"}));
  Key(a, FL_Escape);
  Pick(ASM_UPPER_ITEM_PATH);
  Key(a, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(a), (Words{"MOV", "MOVC", "MOVX"}));
  Key(a, FL_Enter);
  EXPECT_EQ(Text(), "\tMOV\n");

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
