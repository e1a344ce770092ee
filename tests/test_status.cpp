// "Zeile:" and "Spalte:" show the active document's cursor after every command that
// moves it or changes which document is active, and show every number whole.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/bookmark_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/search_commands.h"
#include "editor/MyEdi.h"
#include "editor/display_internals.h"
#include "editor/replace.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

const int kLines = 12005;

// The members are built before SetUp runs, so the faked dialogs exist before StartApp. They are
// destroyed in reverse order, so the temporary folder goes last.
class Status : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    std::string text;
    for (int i = 1; i <= kLines; ++i) {
      starts.push_back(static_cast<int>(text.size()));
      text += "line " + std::to_string(i) + "\n";
    }
    WriteFile(tmp / "big.asm", text);
    WriteFile(tmp / "small.c", "int x;\n");
  }
  // Byte position of column `col` (from 0) on line `line` (from 1) of the big file.
  int Pos(int line, int col) const { return starts[line - 1] + col; }
  MyEdi* Open(const char* name) {
    // The path has to be queued before the command runs, because the command asks for a file name
    // at once.
    dialogs.files.push_back(tmp / name);
    cb_Oeffnen(nullptr, nullptr);
    return Active();
  }
  // The cursor placed as a click would place it, the fields updated as after a click.
  void Place(MyEdi* e, int pos) {
    // Setting the position only moves the cursor. The release event that follows is what brings
    // the fields up to date.
    e->insert_position(pos);
    e->show_insert_position();
    e->handle(FL_RELEASE);
  }

  TempDir tmp;
  FakeDialogs dialogs;
  std::vector<int> starts;
};

// The text fits inside the field, so no digit is cut off.
bool Fits(Fl_Output* f, const char* text) {
  // fl_width measures in the current font, so the field's own font has to be selected first.
  fl_font(f->textfont(), f->textsize());
  return fl_width(text) + Fl::box_dw(f->box()) + 6 <= f->w();
}

}  // namespace

TEST_F(Status, FieldsFollowTheCursorAfterEveryCommand) {
  // Filled by each prepare step and read again by the run step of the tab switch, so the lambdas
  // capture it by reference.
  MyEdi* big = nullptr;
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> run;
    const char* line;
    const char* col;
  };
  const Case cases[] = {
      {"search finds a text far below the view",
       [&] { big = Open("big.asm"); Place(big, 0); dialogs.inputs.push_back("line 12001"); },
       [&] { cb_such(nullptr, nullptr); }, "12001", "11"},
      {"search that finds nothing leaves the cursor",
       [&] { big = Open("big.asm"); Place(big, Pos(7, 2)); dialogs.inputs.push_back("nirgends"); },
       [&] { cb_such(nullptr, nullptr); }, "7", "3"},
      {"New", [&] { big = Open("big.asm"); Place(big, Pos(12001, 4)); },
       [&] { cb_Neu(nullptr, nullptr); }, "1", "1"},
      {"Open", [&] { big = Open("big.asm"); Place(big, Pos(12001, 4)); },
       [&] { Open("small.c"); }, "1", "1"},
      {"Close shows the cursor of the document that becomes active",
       [&] { big = Open("big.asm"); Place(big, Pos(12003, 2)); Place(Open("small.c"), 3); },
       [&] { cb_Schl(nullptr, nullptr); }, "12003", "3"},
      {"tab switch",
       [&] { big = Open("big.asm"); Place(big, Pos(10500, 5)); Open("small.c"); },
       [&] { Tabs()->value(big); MainWindow::cb_tbs(Tabs(), nullptr); }, "10500", "6"},
      {"undo of lines typed at the top",
       [&] {
         big = Open("big.asm");
         Place(big, 0);
         ActiveText()->insert(0, "a\nb\n");
         Place(big, Pos(12001, 0) + 4);
       },
       [&] { cb_Rueckg(nullptr, nullptr); }, "12001", "1"},
      {"redo of lines typed at the top",
       [&] {
         big = Open("big.asm");
         Place(big, 0);
         ActiveText()->insert(0, "a\nb\n");
         Place(big, Pos(12001, 0) + 4);
         cb_Rueckg(nullptr, nullptr);
       },
       [&] { cb_Wiederherstellen(nullptr, nullptr); }, "12003", "1"},
      {"bookmark jump forwards",
       [&] {
         big = Open("big.asm");
         Place(big, Pos(12001, 0));
         cb_LZToggle(nullptr, nullptr);
         Place(big, Pos(5, 0));
         cb_LZToggle(nullptr, nullptr);
         Place(big, Pos(100, 0));
       },
       [&] { cb_Vorw(nullptr, nullptr); }, "12001", "1"},
      {"bookmark jump backwards",
       [&] {
         big = Open("big.asm");
         Place(big, Pos(12001, 0));
         cb_LZToggle(nullptr, nullptr);
         // This bookmark is set at column offset 3, and the jump back must show column 4, not just
         // the right line.
         Place(big, Pos(5, 3));
         cb_LZToggle(nullptr, nullptr);
         Place(big, Pos(100, 0));
       },
       [&] { cb_Zur(nullptr, nullptr); }, "5", "4"},
      {"cut of many lines",
       [&] {
         big = Open("big.asm");
         ActiveText()->select(Pos(3, 0), Pos(12001, 0));
         Place(big, Pos(12001, 0));
       },
       [&] { cb_Auss(nullptr, nullptr); }, "3", "1"},
      {"paste of three lines",
       [&] {
         big = Open("big.asm");
         ActiveText()->select(Pos(1, 0), Pos(3, 1));
         cb_Kopieren(nullptr, nullptr);
         // With the selection gone, the paste has nothing to replace at the top, which would shift
         // the expected line number.
         ActiveText()->unselect();
         Place(big, Pos(12001, 0));
       },
       [&] { cb_Einf(nullptr, nullptr); }, "12003", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    Pump();
    // A marker that no command writes. A field still showing it, or the number from the
    // preparation, was not refreshed by the command. There is no Pump after run, so the update
    // must be done when the command returns.
    Win()->line_field()->value("alt");
    Win()->column_field()->value("alt");
    c.run();
    EXPECT_STREQ(Win()->line_field()->value(), c.line);
    EXPECT_STREQ(Win()->column_field()->value(), c.col);
    EXPECT_TRUE(Fits(Win()->line_field(), Win()->line_field()->value())) << Win()->line_field()->value();
  }
}

// The number is only measured, never put in the field, so no document of that size is needed.
TEST_F(Status, FieldsHoldTheLargestNumbers) {
  // Positions are int: no line or column has more than ten digits.
  EXPECT_TRUE(Fits(Win()->line_field(), "2147483647"));
  EXPECT_TRUE(Fits(Win()->column_field(), "2147483647"));
}

TEST_F(Status, WrappedDocumentCountsLinesNotRows) {
  // A long first line shows as many rows; the fields still count lines and columns.
  std::string text = std::string(5 * MyEdi::LONG_LINE, 'x') + "\n";
  for (int i = 2; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
  WriteFile(tmp / "wrapped.txt", text);
  MyEdi* e = Open("wrapped.txt");
  // Without wrapping, rows and lines would be the same and the cases below would prove nothing.
  ASSERT_TRUE(e->Wrapped());
  Pump();
  const int line2 = 5 * MyEdi::LONG_LINE + 1;
  struct Case {
    const char* what;
    int pos;
    const char* line;
    const char* col;
  } cases[] = {
      {"inside the long line, on a later row", 3 * MyEdi::LONG_LINE + 7, "1", "6008"},
      {"line after the long one", line2 + 2, "2", "3"},
      {"far below", static_cast<int>(text.find("line 252\n")) + 4, "252", "5"},
      {"back at the top", 0, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(e, c.pos);
    Pump();
    EXPECT_STREQ(Win()->line_field()->value(), c.line);
    EXPECT_STREQ(Win()->column_field()->value(), c.col);
  }
}

// The line of every position and the start of every line come from the document's line
// index, which follows each kind of change: after each, they agree with a count through
// the text.
TEST_F(Status, LineIndexFollowsEveryChange) {
  MyEdi* e = Open("small.c");
  ASSERT_TRUE(e->HasLineIndex());
  Fl_Text_Buffer* b = e->buffer();
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"typing a line break", [&] { b->insert(3, "\n"); }},
      {"pasting lines", [&] { b->insert(0, "a\nb\n\nc\r\nd"); }},
      {"appending without a final newline", [&] { b->append("\ntail"); }},
      {"deleting across lines", [&] { b->remove(1, 6); }},
      {"replacing lines by fewer", [&] { b->replace(0, b->length() / 2, "x\ny"); }},
      {"undo", [&] { b->undo(); }},
      {"redo", [&] { b->redo(); }},
      {"replacing all", [&] {
         int cursor = 0;
         ReplaceAll(b, "\n", "\n\n", &cursor);
       }},
      {"a new text", [&] { b->text("one\ntwo\nthree\n"); }},
      {"emptying it", [&] { b->remove(0, b->length()); }},
      {"a long text at once", [&] { b->text(std::string(3000, '\n').c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const int len = b->length();
    for (int pos = 0; pos <= len; pos += 1 + len / 200) {
      ASSERT_EQ(e->LineOf(pos), b->count_lines(0, pos) + 1) << "at " << pos;
    }
    ASSERT_EQ(e->LineOf(len), b->count_lines(0, len) + 1);
    const int lines = b->count_lines(0, len) + 1;
    for (int line = 1; line <= lines + 1; line += 1 + lines / 100)
      ASSERT_EQ(e->LineStartOf(line), b->line_start(b->skip_lines(0, line - 1))) << "line " << line;
  }
}

// A jump shows the cursor's line where the toolkit's own scrolling would (at the top when
// it lay above the view, on the last whole row when below), without the display counting
// lines; Ctrl+End goes there the same way.
TEST_F(Status, JumpsShowTheCursorWhereTheToolkitWould) {
  MyEdi* big = Open("big.asm");
  ASSERT_TRUE(big->HasLineIndex());
  Pump();
  struct Case {
    const char* what;
    int from_line;  // the view's cursor before
    int to_line;    // the cursor's line after
  } cases[] = {
      {"far below", 1, 9000},   {"just below the view", 100, 140}, {"far above", 12000, 3},
      {"just above", 5000, 4990}, {"in view", 5000, 5002},        {"to the last line", 1, kLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int first[2] = {0, 0};  // the view's first character: the toolkit's way, then ours
    for (int own = 0; own < 2; ++own) {
      Place(big, Pos(c.from_line, 0));
      Pump();
      big->insert_position(Pos(c.to_line, 2));
      if (own) big->ShowCursor();
      else big->show_insert_position();
      Pump();
      first[own] = DisplayFirstChar(big);
      EXPECT_TRUE(big->LineInView(big->insert_position()));
    }
    EXPECT_EQ(big->LineOf(first[1]), big->LineOf(first[0]));
  }
  Place(big, Pos(10, 0));
  Pump();
  Fl::e_keysym = FL_End;
  Fl::e_state = FL_CTRL;
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  big->handle(FL_KEYBOARD);
  big->handle(FL_KEYUP);
  Pump();
  EXPECT_EQ(big->insert_position(), big->buffer()->length());
  EXPECT_TRUE(big->LineInView(big->insert_position()));
  EXPECT_STREQ(Win()->line_field()->value(), std::to_string(kLines + 1).c_str());
}
