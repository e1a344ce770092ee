// The build's keys in the real window, through the X server's keyboard: F7 compiles,
// Shift+F7 runs make, Ctrl+F7 make clean, and Alt+B then L reaches "Clean" while Alt+B
// then C still cuts; after a failed project build the first real error is selected
// and in view in the message pane, with the keyboard still in the editor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/platform.H>

#include <string>

#include "app/mainwindow.h"
#include "app/msgpane.h"
#include "core/toolmsg.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"
#include "workspace/workspace.h"

namespace {

void Key(const std::string& keys) {
  Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
  Xdo("key --delay 80 " + keys);
}

// Lets the tool that a key started run to its end.
bool ToolRan() {
  PumpUntil([] { return Ws().job().Running(); }, 3);
  return PumpUntil([] { return !Ws().job().Running(); }, 120);
}

std::string LastPaneLine() {
  Win()->messages()->Flush();
  const std::string pane = BufText(Win()->messages()->TextBuffer());
  if (pane.size() < 2) return "";
  const size_t from = pane.rfind('\n', pane.size() - 2) + 1;
  return pane.substr(from, pane.size() - 1 - from);
}

}  // namespace

TEST(WindowBuild, F7KeysAndTheMnemonicOfClean) {
  TempDir tmp("qw-wbuild");
  StartApp();
  FakeDialogs dialogs;
  WriteFile(tmp / "Makefile",
            "all:\n\t@echo made > made.txt\n\nclean:\n\t@echo cleaned > cleaned.txt\n");
  MyEdi* e = OpenTab(tmp / "blink.c", ReadFile(std::string(QW_SOURCE_DIR) + "/tests/data/blink.c"));
  ASSERT_NE(e, nullptr);
  const std::string text = BufText(e->buffer());
  e->buffer()->select(0, 10);
  e->take_focus();
  Pump(0.3);

  Key("alt+b l");
  ASSERT_TRUE(ToolRan());
  EXPECT_TRUE(FileExists(tmp / "cleaned.txt")) << "Alt+B, L runs Clean";
  EXPECT_EQ(BufText(e->buffer()), text) << "and cuts nothing";

  Key("shift+F7");
  ASSERT_TRUE(ToolRan());
  EXPECT_TRUE(FileExists(tmp / "made.txt"));
  unlink((tmp / "cleaned.txt").c_str());
  Key("ctrl+F7");
  ASSERT_TRUE(ToolRan());
  EXPECT_TRUE(FileExists(tmp / "cleaned.txt"));

  Key("F7");
  ASSERT_TRUE(ToolRan());
  EXPECT_TRUE(FileExists(tmp / "blink.hex"));
  EXPECT_EQ(LastPaneLine().rfind("Code ", 0), 0u) << LastPaneLine();
  EXPECT_EQ(Fl::focus(), e) << "the keyboard stays in the editor";

  // "Auss&chneiden" keeps its letter.
  e->buffer()->select(0, 10);
  Key("alt+b c");
  EXPECT_TRUE(PumpUntil([&] { return BufText(e->buffer()) == text.substr(10); }, 2))
      << "Alt+B, C cuts the selection";
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(WindowBuild, AfterAFailedBuildTheFirstRealErrorIsInView) {
  TempDir tmp("qw-wbuild");
  StartApp();
  FakeDialogs dialogs;
  // Enough output before the error that it would be out of view at the end of the pane.
  std::string source = "#include <8052.h>\n";
  for (int i = 0; i < 40; ++i) source += "unsigned char w" + std::to_string(i) + " = 300;\n";
  source += "void main(void) { undefined_name = 1; }\n";
  WriteFile(tmp / "main.c", source);
  Project p;
  p.sources = {"main.c"};
  ASSERT_TRUE(Ws().project().Create(tmp / "many.qwp", p));
  MyEdi* e = OpenTab(tmp / "main.c");
  ASSERT_NE(e, nullptr);
  Pump(0.3);

  Key("F7");
  ASSERT_TRUE(ToolRan());
  Pump(0.3);
  Fl_Text_Buffer* b = Win()->messages()->TextBuffer();
  int start = 0, end = 0;
  ASSERT_TRUE(b->selection_position(&start, &end)) << BufText(b);
  char* line = b->text_range(start, b->line_end(start));
  const std::string selected = line;
  free(line);
  EXPECT_NE(selected.find("main.c:42: error"), std::string::npos) << selected;
  int x = 0, y = 0;
  EXPECT_TRUE(Win()->messages()->Display()->position_to_xy(start, &x, &y)) << "the line is in view";
  EXPECT_EQ(Fl::focus(), e) << "the keyboard stays in the editor";
  // F8 from there goes to that error, not to the first warning.
  Key("F8");
  EXPECT_TRUE(PumpUntil([&] { return e->buffer()->count_lines(0, e->insert_position()) + 1 == 42; }, 2))
      << "cursor on line " << e->buffer()->count_lines(0, e->insert_position()) + 1;
}
