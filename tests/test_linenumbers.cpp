// The line-number column grows with the document, so no number is ever cut.
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "core/linenumbers.h"
#include "editor/MyEdi.h"
#include "editor/linenumbers.h"
#include "support/gui.h"

TEST(LineNumberWidth, DigitsAndPixels) {
  const struct {
    int lastLine, digits;
  } cases[] = {{0, 4}, {1, 4}, {999, 4}, {9999, 4}, {10000, 5}, {99999, 5}, {100000, 6},
               {INT_MAX, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastLine);
    EXPECT_EQ(LineNumberDigits(c.lastLine), c.digits);
    EXPECT_EQ(LineNumberColumnWidth(c.lastLine, 10), c.digits * 10 + 8);
  }
  EXPECT_EQ(LineNumberColumnWidth(5, 0), 4 + 8);
}

namespace {

std::string Lines(int n) {
  std::string t;
  for (int i = 1; i < n; ++i) t += "x\n";
  return t + "x";
}

// Whether the column of `e` is wide enough for `number` in its font: the display draws
// a number 3 pixels in from each side and clips it there.
bool Fits(MyEdi* e, int number) {
  fl_font(e->linenumber_font(), e->linenumber_size());
  return fl_width(std::to_string(number).c_str()) <= e->linenumber_width() - 6;
}

class LineNumbers : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Doc(int lines) {
    MyEdi* e = OpenTab(tmp / "n.asm", Lines(lines));  // its tab keeps the column fitted
    ShowLineNumbers(e, true);
    return e;
  }
  TempDir tmp;
};

}  // namespace

TEST_F(LineNumbers, ColumnFitsTheLastLine) {
  for (int lines : {3, 12345, 123456}) {
    SCOPED_TRACE(lines);
    MyEdi* e = Doc(lines);
    EXPECT_EQ(LineCount(ActiveText()), lines);
    EXPECT_TRUE(Fits(e, lines));
    EXPECT_TRUE(Fits(e, 8888)) << "narrower than four digits";
  }
}

TEST_F(LineNumbers, GrowsAndShrinksWithTheText) {
  MyEdi* e = Doc(9999);
  const int four = e->linenumber_width();
  EXPECT_FALSE(four >= LineNumberWidthFor(e, 10000));
  ActiveText()->insert(ActiveText()->length(), "y");  // no new line: nothing to do
  EXPECT_EQ(e->linenumber_width(), four);
  ActiveText()->insert(ActiveText()->length(), "\nz");
  EXPECT_GT(e->linenumber_width(), four);
  EXPECT_TRUE(Fits(e, 10000));
  int cursor = 0;
  ActiveText()->undo(&cursor);  // the line end goes again
  EXPECT_EQ(LineCount(ActiveText()), 9999);
  EXPECT_EQ(e->linenumber_width(), four);
  // A paste of many lines and its removal.
  ActiveText()->insert(0, Lines(200000).c_str());
  EXPECT_TRUE(Fits(e, 209998));
  ActiveText()->remove(0, ActiveText()->length() - 1);
  EXPECT_EQ(e->linenumber_width(), four);
  EXPECT_EQ(e->iLineCount, LineCount(ActiveText())) << "the count kept from the changes";
}

TEST_F(LineNumbers, HiddenColumnStaysHidden) {
  MyEdi* e = Doc(9999);
  ShowLineNumbers(e, false);
  EXPECT_EQ(e->linenumber_width(), 0);
  ActiveText()->insert(0, "\n\n\n");
  EXPECT_EQ(e->linenumber_width(), 0);
  ShowLineNumbers(e, true);
  EXPECT_TRUE(Fits(e, 10002));
}
