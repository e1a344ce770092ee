// The editor's helpers that live in windows of their own, in the program's real window
// (run alone, so that no other program's window takes the pointer or the keyboard from
// it): the tip under a resting mouse, the completion list of Ctrl+Space in the case the
// file kind needs, whose result SDCC compiles, and the bytes-and-cycles column as drawn,
// where a key typed on the real keyboard repaints only its lines and the picture is the
// one a repaint of the whole editor gives.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/platform.H>

#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "editor/completion_list.h"
#include "editor/cost_column.h"
#include "editor/popup.h"
#include "editor/word_tip.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"
#include "workspace/workspace.h"

namespace {

using Words = std::vector<std::string>;
const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

void Key(MyEdi* e, int key, const char* text = "", int state = 0) { KeyInEditor(e, key, text, state); }
void Type(MyEdi* e, const std::string& s) { TypeInEditor(e, s); }

void Pick(const char* path) {
  const Fl_Menu_Item* item = Menu()->find_item(path);
  ASSERT_NE(item, nullptr) << path;
  Menu()->picked(item);
}

class Assist : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    // The window has the keyboard; the pointer rests on the status bar, away from the
    // editor and from where the popups show.
    Pump(0.1);
    const std::string id = std::to_string(fl_xid(Win()));
    Xdo("windowfocus --sync " + id);
    Xdo("mousemove --window " + id + " 20 " + std::to_string(Win()->h() - 8));
    Pump(0.1);
  }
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

  TempDir tmp{"qw-assist"};
  FakeDialogs dialogs;
};

// The window drawn and idle.
void Settle() {
  PumpUntil([] { return !Win()->damage(); }, 2);
  Pump(0.15);
  XSync(fl_display, False);
}

// Pixels of the editor's rectangle in the window.
std::vector<uint32_t> EditorPixels(MyEdi* e) {
  Shot shot = Grab(fl_xid(Win()));
  std::vector<uint32_t> px;
  for (int y = e->y(); y < e->y() + e->h() && y < shot.h; ++y)
    for (int x = e->x(); x < e->x() + e->w() && x < shot.w; ++x) px.push_back(shot.at(x, y));
  return px;
}

// Pixels of the toolkit colour `color` in the column's part of the row of `line`.
int ColumnPixels(MyEdi* e, int line, unsigned color) {
  const Shot shot = Grab(fl_xid(Win()));
  int x = 0, y = 0;
  if (!e->position_to_xy(e->buffer()->skip_lines(0, line - 1), &x, &y)) return -1;
  const int left = e->x() + e->NumberWidth(), width = e->linenumber_width() - e->NumberWidth();
  return shot.Count(RGBOf(color), left, y, width, e->textsize());
}

}  // namespace

// Resting the mouse on a word shows its help below it; moving off, a key or a click
// takes it away, and the keyboard stays in the editor.
TEST_F(Assist, TheMouseRestingOnAWordShowsItsTip) {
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

  // Events handled for `seconds` of real time, however many arrive.
  auto Wait = [](double seconds) { PumpUntil([] { return false; }, seconds); };
  MoveTo(djnz + 2);  // the same word: it stays
  Wait(WordTip::kDelay + 0.2);
  EXPECT_TRUE(tip->Showing());
  MoveTo(djnz + 4);  // the tab after it: no word
  EXPECT_FALSE(tip->Showing());
  Wait(WordTip::kDelay + 0.2);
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
    if (!c.first) {
      Wait(WordTip::kDelay + 0.3);
      EXPECT_FALSE(tip->Showing());
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return tip->Showing(); }, 3));
    EXPECT_EQ(tip->Lines()[0].rfind(c.first, 0), 0u) << tip->Lines()[0];
    c.away();
    EXPECT_FALSE(tip->Showing());
  }
}

// Ctrl+Space after "tm" in C offers TMOD as SDCC's header declares it; Enter puts it in,
// and SDCC compiles the program.
TEST_F(Assist, CompletionInCWritesWhatSdccDeclares) {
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
TEST_F(Assist, CompletionFiltersAndCloses) {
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

// Assembler keywords are offered in lower case, or in capitals with the setting.
TEST_F(Assist, AssemblerKeywordsInLowerCaseOrInCapitals) {
  MyEdi* e = Doc("k.asm", "\tmo|\n");
  Key(e, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(e), (Words{"mov", "movc", "movx"}));
  Key(e, FL_Escape);
  Pick(ASM_UPPER_ITEM_PATH);
  Key(e, ' ', "", FL_CTRL);
  EXPECT_EQ(OfferedWords(e), (Words{"MOV", "MOVC", "MOVX"}));
  Key(e, FL_Enter);
  EXPECT_EQ(Text(), "\tMOV\n");
}

// A key typed on the real keyboard greys its line's row at once, through the repaint
// of only the lines it changed, and what shows is what a repaint of the whole editor
// shows; a line that comes moves the rows below it.
TEST_F(Assist, TheColumnAsDrawnAfterKeys) {
  MyEdi* e = dialogs.OpenFile(tmp / "cost_loop.asm", ReadFile(kData + "cost_loop.asm"));
  ASSERT_NE(e, nullptr);
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120));
  Fl::focus(e);
  Settle();
  ASSERT_GT(ColumnPixels(e, 9, CostColumn::FreshColor()), 0) << ReadFile(tmp / "cost_loop.log");
  EXPECT_EQ(ColumnPixels(e, 9, CostColumn::StaleColor()), 0);
  Fl_Text_Buffer* b = e->buffer();
  auto LineEnd = [&](int line) { return b->line_end(b->skip_lines(0, line - 1)); };

  struct Step {
    const char* what;
    int at;           // the end of this line gets the key
    const char* key;  // xdotool's name of it
    int grey;         // the line whose row then shows grey (0: none)
  } steps[] = {
      // The first change turns the tab's label red, which repaints the whole tab; the
      // keys after it repaint only their lines.
      {"a blank at the end of the comment in line 1", 1, "space", 0},
      {"a blank at the end of line 9", 9, "space", 9},
      {"Enter at the end of line 5: the rows below move down", 5, "Return", 10},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    e->insert_position(LineEnd(st.at));
    e->show_insert_position();
    Settle();
    const std::string before = Text();
    Xdo("key " + std::string(st.key));
    ASSERT_TRUE(PumpUntil([&] { return Text() != before; }, 5)) << "the key did not arrive";
    Settle();
    if (st.grey) {
      EXPECT_GT(ColumnPixels(e, st.grey, CostColumn::StaleColor()), 0);
      EXPECT_EQ(ColumnPixels(e, st.grey, CostColumn::FreshColor()), 0);
      EXPECT_GT(ColumnPixels(e, st.grey - 1, CostColumn::FreshColor()), 0);
    } else {
      EXPECT_GT(ColumnPixels(e, 9, CostColumn::FreshColor()), 0);
    }
    const std::vector<uint32_t> keyed = EditorPixels(e);
    e->redraw();
    Settle();
    EXPECT_TRUE(keyed == EditorPixels(e)) << "the key's repaint differs from a whole one";
  }
}
