// The selected bracket and its partner shown in red.
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/MyEdi.h"
#include "support/gui.h"

namespace {

class Brackets : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  TempDir tmp;
};

std::string Range(int ok, int s, int e) {
  return ok ? std::to_string(s) + "-" + std::to_string(e) : "none";
}

}  // namespace

TEST_F(Brackets, PartnerFoundOrNot) {
  struct Case {
    const char* text;
    int sel_start, sel_end;
    int result;
    const char* primary;    // after the check
    const char* secondary;  // the partner mark
    Fl_Color colour;        // selection colour afterwards
  } cases[] = {
      {"a(b[c]d)e", 1, 2, 0, "1-2", "7-8", FL_RED},
      {"a(b[c]d)e", 7, 8, 0, "7-8", "1-2", FL_RED},
      {"a(b[c]d)e", 3, 4, 0, "3-4", "5-6", FL_RED},
      {"((x)", 0, 1, 1, "0-1", "none", FL_BLACK},
      {"x)", 1, 2, 1, "1-2", "none", FL_BLACK},
      {"(x)", 2, 3, 0, "2-3", "0-1", FL_RED},
      {"( ] )", 0, 1, 0, "0-1", "4-5", FL_RED},
      {"{a{b}c}", 0, 1, 0, "0-1", "6-7", FL_RED},
      {"f(\"(\")", 1, 2, 1, "1-2", "none", FL_BLACK},
      // Only a selection of exactly one bracket is matched; longer ones stay whole.
      {"(a+b)*c", 0, 7, 0, "0-7", "none", FL_BLACK},
      {"{a{b}c}", 0, 7, 0, "0-7", "none", FL_BLACK},
      {"((x))", 0, 2, 0, "0-2", "none", FL_BLACK},
      {"a(b)", 3, 4, 0, "3-4", "1-2", FL_RED},
      {"x(a+b)", 0, 4, 0, "0-4", "none", FL_BLACK},
      {"(a)", 1, 1, 0, "none", "none", FL_BLACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " selected " + std::to_string(c.sel_start) + "-" +
                 std::to_string(c.sel_end));
    MyEdi* e = OpenTab(tmp / "b.c", c.text);
    if (c.sel_end > c.sel_start) ActiveText()->select(c.sel_start, c.sel_end);
    EXPECT_EQ(e->Klammerpaar(), c.result);
    int s = 0, en = 0;
    int ok = ActiveText()->selection_position(&s, &en);
    EXPECT_EQ(Range(ok, s, en), c.primary);
    ok = ActiveText()->secondary_selection_position(&s, &en);
    EXPECT_EQ(Range(ok, s, en), c.secondary);
    EXPECT_EQ(e->selection_color(), c.colour);
    EXPECT_EQ(e->secondary_selection_color(), FL_RED);
  }
}

TEST_F(Brackets, NextCheckRemovesOldMark) {
  MyEdi* e = OpenTab(tmp / "b.c", "(a) b");
  ActiveText()->select(0, 1);
  e->handle(FL_KEYUP);
  int s, en;
  ASSERT_TRUE(ActiveText()->secondary_selection_position(&s, &en));
  ActiveText()->unselect();
  e->handle(FL_RELEASE);
  EXPECT_FALSE(ActiveText()->secondary_selection_position(&s, &en));
  EXPECT_EQ(e->selection_color(), FL_BLACK);
}

TEST_F(Brackets, UnmatchedBracketKeepsSelectionAndCursor) {
  // The key release goes on to the editor unchanged: no stray mouse press moves the
  // cursor to wherever the pointer is or drops the selection.
  MyEdi* e = OpenTab(tmp / "b.c", "int f((x)\n");
  Pump();
  ActiveText()->select(5, 6);
  e->insert_position(6);
  Fl::e_x = e->x() + 300;
  Fl::e_y = e->y() + 200;
  e->handle(FL_KEYUP);
  int s = 0, en = 0;
  ASSERT_TRUE(ActiveText()->selection_position(&s, &en));
  EXPECT_EQ(s, 5);
  EXPECT_EQ(en, 6);
  EXPECT_EQ(e->insert_position(), 6);
}
