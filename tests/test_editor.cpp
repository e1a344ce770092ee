// The editor widget: flags, modified tracking, tab label colours, line and column,
// and the tab switch.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/layout.h"
#include "app/msgpane.h"
#include "commands/file_commands.h"
#include "editor/linenumbers.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

// Runs the editor widget inside a started application and compares the widget, the window and the
// buffers with expected values. Most tests open files from a temporary folder with OpenTab, which
// makes the new document the active one, so Text(), Styles() and ActiveText() then refer to it.
// Switching back takes two steps: Tabs()->value() selects the tab, and MainWindow::cb_tbs moves
// the active document, title and status fields after it. Many tests are tables whose rows run in
// turn on shared state, so the order of rows and calls can matter.
TEST(EditorFlags, SetAndGet) {
  StartApp();
  TempDir tmp;
  MyEdi* e = OpenTab(tmp / "a.txt", "");
  // A new editor of a plain text: only flag 8.
  EXPECT_EQ(e->GetFlag(8), 1);
  EXPECT_EQ(e->GetFlag(3), 0);
  EXPECT_EQ(e->GetFlag(4), 0);
  EXPECT_EQ(e->GetFlag(16), 0);

  // The rows act on one editor in turn, so the four expected values describe the state left by all
  // rows so far. After "kind 2", for example, highlighting is still 1 from the row before. A row
  // can't be moved without working out the later ones again.
  struct Step {
    const char* what;
    int mask, value;
    int kind, highlight, created, modified;  // expected afterwards
  } steps[] = {
      {"any nonzero value sets the highlighting flag", 4, 5, 0, 1, 1, 0},
      {"kind 2", 3, 2, 2, 1, 1, 0},
      {"modified", 16, 1, 2, 1, 1, 1},
      {"kind 0 leaves the single bits", 3, 0, 0, 1, 1, 1},
      {"kind 3", 3, 3, 3, 1, 1, 1},
      {"kind 1 replaces kind 3", 3, 1, 1, 1, 1, 1},
      {"mask 4+16 acts on 4 only", 4 | 16, 0, 1, 0, 1, 1},
      {"mask 16+3 acts on 16 only", 16 | 3, 0, 1, 0, 1, 0},
      {"flag 8 can be cleared", 8, 0, 1, 0, 0, 0},
      {"an unknown mask changes nothing", 32, 1, 1, 0, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    e->SetFlag(s.mask, s.value);
    // Mask 3 answers a number from 0 to 3, while the single flags answer 0 or 1: the value 5 given
    // for flag 4 is read back as 1.
    EXPECT_EQ(e->GetFlag(3), s.kind);
    EXPECT_EQ(e->GetFlag(4), s.highlight);
    EXPECT_EQ(e->GetFlag(8), s.created);
    EXPECT_EQ(e->GetFlag(16), s.modified);
  }
  // A combined mask answers the first flag that is set, in the order 4, 16, 8, kind.
  e->SetFlag(16, 1);
  // Flag 4 was cleared by the row "mask 4+16", so this 1 has to come from flag 16.
  EXPECT_EQ(e->GetFlag(4 | 16), 1);
  EXPECT_EQ(e->GetFlag(4 | 3), 1);
  e->SetFlag(16, 0);
  EXPECT_EQ(e->GetFlag(4 | 3), 1);  // kind 1
}

TEST(Editor, NewTabTakesPathLoadsFileAndIsNotModified) {
  StartApp();
  TempDir tmp;
  MyEdi* e = OpenTab(tmp / "blink.asm", "mov a,#1\n");
  EXPECT_EQ(Text(), "mov a,#1\n");
  EXPECT_STREQ(e->FPath, (tmp / "blink.asm").c_str());
  EXPECT_STREQ(e->FName, "blink");  // Open sets the base name
  EXPECT_EQ(e->GetFlag(16), 0);
  // The style buffer holds one letter per byte of text, and the display looks styles up by
  // position, so the two lengths must agree.
  EXPECT_EQ(Styles().size(), Text().size());
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - " + tmp / "blink.asm");
  EXPECT_STREQ(Ws().docs().Path().c_str(), (tmp / "blink.asm").c_str());
  EXPECT_EQ(Tabs()->value(), e);
  EXPECT_STREQ(e->label(), "blink.asm");
  EXPECT_EQ(e->labelcolor(), 24u);
  // The editor fills its tab under the tab row; courier 16 with a four-digit line
  // number column.
  EXPECT_EQ(e->x(), Tabs()->x());
  EXPECT_EQ(e->y(), Tabs()->y() + DocTabs::TabRowHeight());
  EXPECT_EQ(e->w(), Tabs()->w());
  EXPECT_EQ(e->y() + e->h(), Tabs()->y() + Tabs()->h());
  EXPECT_EQ(e->textfont(), 4);
  EXPECT_EQ(e->textsize(), 16);
  EXPECT_EQ(e->linenumber_width(), LineNumberWidthFor(e, 9999));
  EXPECT_STREQ(e->linenumber_format(), "%04d");
  EXPECT_EQ(ActiveText()->tab_distance(), 4);
  EXPECT_EQ(e->buffer(), ActiveText());
  EXPECT_EQ(e->GetStilbuf(), ActiveStyles());

  // A folder is refused and the active document stays.
  FakeDialogs refusal;
  // The folder is queued as the chooser's answer, so the refusal has to come from the open command
  // itself.
  refusal.files.push_back(tmp.path());
  cb_Oeffnen(nullptr, nullptr);
  EXPECT_EQ(refusal.Texts("message"),
            std::vector<std::string>{"--" + tmp.path() + "-- ist ein Ordner und wird nicht geöffnet."});
  EXPECT_EQ(Active(), e);
  EXPECT_EQ(Tabs()->children(), 1);
}

TEST(Editor, EditsMarkModifiedAndTurnSelectedLabelRed) {
  StartApp();
  TempDir tmp;
  WriteFile(tmp / "a.c", "int x;\n");
  MyEdi* e = OpenTab(tmp / "a.c");
  // Starting from black makes sure that the red seen further down was set by the edit.
  Tabs()->labelcolor(FL_BLACK);

  // A change of the selection notifies without inserting or deleting anything.
  ActiveText()->select(0, 3);
  EXPECT_EQ(e->GetFlag(16), 0);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);

  ActiveText()->insert(0, "x");
  EXPECT_EQ(e->GetFlag(16), 1);
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);

  // Undo back to the loaded text keeps the document modified.
  int cp = 0;
  // An undo changes the buffer like an edit does. The flag records that something changed, not
  // whether the text differs from the file.
  ActiveText()->undo(&cp);
  EXPECT_EQ(Text(), "int x;\n");
  EXPECT_EQ(e->GetFlag(16), 1);
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
}

TEST(Editor, UnselectedTabsShowColour24EvenWhenModified) {
  StartApp();
  TempDir tmp;
  WriteFile(tmp / "one.asm", "");
  WriteFile(tmp / "two.asm", "");
  MyEdi* first = OpenTab(tmp / "one.asm");
  ActiveText()->insert(0, "nop\n");
  // Without a modified first document the colour check below would prove nothing.
  ASSERT_EQ(first->GetFlag(16), 1);
  MyEdi* second = OpenTab(tmp / "two.asm");
  EXPECT_EQ(first->labelcolor(), 24u);
  EXPECT_EQ(second->labelcolor(), 24u);
  EXPECT_EQ(Tabs()->value(), second);

  // Selecting the modified tab turns the selected label red, the other one black.
  Tabs()->value(first);
  // Setting value() from code doesn't run the tab callback, so the handler is called by hand, as a
  // click would.
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
  Tabs()->value(second);
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
}

TEST(Editor, KeyReleaseWritesLineAndColumn) {
  StartApp();
  TempDir tmp;
  MyEdi* e = OpenTab(tmp / "a.asm", "first\n\tmov a,b\nthird line\n");
  Pump();
  struct Case {
    const char* what;
    int pos;
    const char* line;
    const char* col;
  } cases[] = {
      {"start of text", 0, "1", "1"},
      {"end of first line", 5, "1", "6"},
      {"after a tab at the start of line 2 (a tab is one column)", 7, "2", "2"},
      {"inside line 3", 18, "3", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e->insert_position(c.pos);
    // The "x" is a marker: a handler that leaves the field alone can't pass with the number of the
    // previous row.
    Win()->line_field()->value("x");
    e->handle(FL_KEYUP);
    EXPECT_STREQ(Win()->line_field()->value(), c.line);
    EXPECT_STREQ(Win()->column_field()->value(), c.col);
    EXPECT_EQ(e->iPos, c.pos);
  }
  // A mouse-button release updates too; a key press does not.
  e->insert_position(0);
  Win()->line_field()->value("x");
  e->handle(FL_KEYDOWN);
  EXPECT_STREQ(Win()->line_field()->value(), "x");
}

TEST(Editor, LineScrolledOutOfViewIsCountedAllTheSame) {
  StartApp();
  TempDir tmp;
  std::string text;
  for (int i = 0; i < 500; ++i) text += "nop\n";
  MyEdi* e = OpenTab(tmp / "long.asm", text);
  Pump();
  struct Case {
    const char* what;
    int top_line;  // first line shown
    int pos;
    const char* line;
    const char* col;
  } cases[] = {
      {"cursor far below the view", 1, 4 * 400 + 2, "401", "3"},
      {"cursor far above the view", 450, 4 * 2 + 1, "3", "2"},
      {"cursor in the view", 450, 4 * 451, "452", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e->insert_position(c.pos);
    // Scrolling comes after placing the cursor, so that the view can lie away from it when the key
    // is released.
    e->scroll(c.top_line, 0);
    Pump();
    e->handle(FL_KEYUP);
    EXPECT_STREQ(Win()->line_field()->value(), c.line);
    EXPECT_STREQ(Win()->column_field()->value(), c.col);
  }
}

TEST(Tabs, SwitchMovesActiveDocumentTitleAndStatus) {
  StartApp();
  TempDir tmp;
  WriteFile(tmp / "a.asm", "line1\nline2\n");
  WriteFile(tmp / "b.c", "x\n");
  MyEdi* a = OpenTab(tmp / "a.asm");
  a->insert_position(8);
  Pump();
  MyEdi* b = OpenTab(tmp / "b.c");
  Pump();
  ASSERT_EQ(Active(), b);

  Tabs()->value(a);
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(ActiveText(), a->buffer());
  EXPECT_EQ(ActiveStyles(), a->GetStilbuf());
  EXPECT_STREQ(Ws().docs().Path().c_str(), (tmp / "a.asm").c_str());
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - " + tmp / "a.asm");
  EXPECT_STREQ(Win()->line_field()->value(), "2");
  EXPECT_STREQ(Win()->column_field()->value(), "3");
  EXPECT_EQ(Fl::focus(), a);
  EXPECT_STREQ(a->label(), "a.asm");
}

TEST(Tabs, LabelAfterSwitchIsNamePartOfPath) {
  StartApp();
  TempDir tmp;
  ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0700), 0);
  WriteFile(tmp / "sub/k&m.c", "");
  WriteFile(tmp / "x.asm", "");
  MyEdi* d = OpenTab(tmp / "sub/k&m.c");
  OpenTab(tmp / "x.asm");
  // A wrong label is planted so that the switch has to build it again from the path. The "&" must
  // come through unchanged, although the toolkit can read it as a shortcut mark in labels.
  d->copy_label("anders");
  Tabs()->value(d);
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_STREQ(d->label(), "k&m.c");
}

TEST(Tabs, FolderOfGivesDirectory) {
  // The result is what stands before the last slash, without that slash. A file in the root folder
  // therefore gives an empty string, just like a bare name.
  struct Case {
    const char* path;
    const char* dir;
  } cases[] = {
      {"/src/app/main.c", "/src/app"},
      {"/main.c", ""},
      {"main.c", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.dir);
  }
}

TEST(Tabs, NewEditorTakesEnlargedWindowSize) {
  StartApp();
  const int w = Win()->w(), h = Win()->h();
  Win()->size(w + 200, h + 100);
  Pump();
  TempDir tmp;
  MyEdi* e = OpenTab(tmp / "x.asm", "");
  // All the new room, in both directions, and no more: the message pane keeps its height.
  EXPECT_EQ(e->w(), Tabs()->w());
  EXPECT_EQ(e->y() + e->h(), Tabs()->y() + Tabs()->h());
  EXPECT_EQ(e->y() + e->h(), Win()->messages()->y());
  EXPECT_EQ(Win()->messages()->h(), WorkArea::Defaults().message_h);
  // Going back to the old size checks the other direction: the editor must shrink with its tab and
  // still end where the message pane begins.
  Win()->size(w, h);
  Pump();
  EXPECT_EQ(e->h(), Tabs()->h() - DocTabs::TabRowHeight());
  EXPECT_EQ(e->y() + e->h(), Win()->messages()->y());
}

TEST(Editor, LineOverLongLimitWrapsTheDocument) {
  StartApp();
  TempDir tmp;
  const int L = MyEdi::LONG_LINE;
  const std::string at_limit(L, 'a');
  // The limit itself is allowed: L bytes stay unwrapped, L + 1 wrap. Length is counted per line,
  // not per edit or document. In "typed into a short line" the last line starts at L + 2, so the
  // insert at L + 3 makes "abc" four bytes long and leaves its neighbour at the limit. Deleting
  // the newline at L joins two lines into one of 2 * L bytes.
  struct Case {
    const char* what;
    std::string text;
    // Runs after the document is opened. ActiveText() is looked up inside the call and so gives
    // the new buffer, not the one active when the table was built.
    std::function<void()> edit;
    bool wrapped;
  } cases[] = {
      {"lines at the limit", at_limit + "\n" + at_limit, [] {}, false},
      {"one byte over the limit when opened", "x\n" + at_limit + "b\ny", [] {}, true},
      {"a character typed at the end of a line at the limit", at_limit + "\nx\n",
       [&] { ActiveText()->insert(L, "b"); }, true},
      // The insert leaves the buffer's gap inside the line.
      {"a character typed in the middle of a line at the limit", "\n" + at_limit + "\n",
       [&] { ActiveText()->insert(L / 2, "b"); }, true},
      {"a character typed into a short line", "\n" + at_limit + "\nabc\n",
       [&] { ActiveText()->insert(L + 3, "b"); }, false},
      {"two lines joined by deleting the newline", at_limit + "\n" + at_limit,
       [&] { ActiveText()->remove(L, L + 1); }, true},
      {"many short lines inserted at once", "x\n",
       [&] {
         std::string many;
         for (int i = 0; i < 1000; ++i) many += "nop\n";
         ActiveText()->insert(0, many.c_str());
       },
       false},
      {"a long line pasted into an empty document", "",
       [&] { ActiveText()->insert(0, std::string(3 * L, 'p').c_str()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = OpenTab(tmp / "w.txt", c.text);
    c.edit();
    EXPECT_EQ(e->Wrapped(), c.wrapped);
  }
}
