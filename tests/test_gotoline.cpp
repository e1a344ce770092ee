// "&Zu Zeile": reading the answer and moving the cursor to the line.
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/jump_commands.h"
#include "core/gotoline.h"
#include "editor/MyEdi.h"
#include "editor/gotoline.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

// Checks the jump to a line from the typed answer to the cursor. The first test is a table over
// ParseGoToLine and touches no document. The fixture then opens a text of 301 lines, and its tests
// read the cursor back from the buffer after GoToLine or AskGoToLine. Answers for AskGoToLine are
// queued in FakeDialogs beforehand and used up in order, one for each call with an editor.
TEST(GoToLineAnswer, ParsesNumbersAndRefusesTheRest) {
  struct Case {
    const char* answer;
    int lastLine;
    int line;  // 0: refused
  } cases[] = {
      {"1", 10, 1},          {"7", 10, 7},           {"10", 10, 10},
      {" \t42  ", 100, 42},  {"+3", 10, 3},          {"0", 10, 1},
      {"-5", 10, 1},         {"11", 10, 10},         {"99999999999999999999", 10, 10},
      {"3", 0, 1},           {"", 10, 0},            {"   ", 10, 0},
      {"abc", 10, 0},        {"12a", 10, 0},         {"1 2", 10, 0},
      {"1.5", 10, 0},        {"+", 10, 0},           {"--1", 10, 0},
      {"0x10", 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.answer + "' of " + std::to_string(c.lastLine));
    // No row expects -1, so an accepted answer that left the output unwritten would fail the
    // comparison below.
    int line = -1;
    bool ok = ParseGoToLine(c.answer, c.lastLine, &line);
    EXPECT_EQ(ok, c.line != 0);
    if (c.line) {
      EXPECT_EQ(line, c.line);
    }
  }
  int line = -1;
  EXPECT_FALSE(ParseGoToLine(nullptr, 10, &line));
}

namespace {

class GoTo : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
    text += "end";  // line 301, without a line end
    e = OpenTab(tmp / "long.asm", text);
    Pump();
  }
  int Line() {
    return ActiveText()->count_lines(0, e->insert_position()) + 1;
  }
  bool AtLineStart() { return ActiveText()->line_start(e->insert_position()) == e->insert_position(); }
  TempDir tmp;
  FakeDialogs dialogs;
  MyEdi* e = nullptr;
};

}  // namespace

TEST_F(GoTo, MovesToLineStartAndScrollsItIntoView) {
  const struct {
    int line, expected;
  } cases[] = {{250, 250}, {1, 1}, {301, 301}, {5000, 301}, {0, 1}, {120, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    GoToLine(e, c.line);
    Pump(0.02);
    EXPECT_EQ(Line(), c.expected);
    EXPECT_TRUE(AtLineStart());
    int x = 0, y = 0;
    // position_to_xy returns 0 for a position outside the displayed text, so this fails if the
    // view did not scroll along.
    EXPECT_TRUE(e->position_to_xy(e->insert_position(), &x, &y)) << "line not in view";
  }
}

TEST_F(GoTo, AsksAndRefusesWhatIsNoNumber) {
  // Selected beforehand so that the check after the first jump can show that jumping drops the
  // selection.
  ActiveText()->select(0, 4);
  dialogs.inputs = {" 200 ", "zwölf", nullptr, "99999"};
  AskGoToLine(e);
  EXPECT_EQ(Line(), 200);
  EXPECT_FALSE(ActiveText()->selected());
  EXPECT_STREQ(Win()->line_field()->value(), "200");  // the status bar follows
  AskGoToLine(e);  // refused: the cursor stays
  EXPECT_EQ(Line(), 200);
  AskGoToLine(e);  // cancelled
  EXPECT_EQ(Line(), 200);
  AskGoToLine(e);  // past the end
  EXPECT_EQ(Line(), 301);
  // Four questions and one alert for 'zwölf' make five; the cancelled question brings no message.
  ASSERT_EQ(dialogs.shown.size(), 5u);
  EXPECT_EQ(dialogs.shown[0].kind, "input");
  EXPECT_EQ(dialogs.shown[0].text, "Zu Zeile:");
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"'zwölf' ist keine Zeilennummer!"});
}

TEST_F(GoTo, NothingWithoutEditor) {
  AskGoToLine(nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
}
