// "In Dateien suchen..." (Ctrl+Shift+F): the sources of the active document's folder and
// its sub-folders, each matching line a place in the message pane that F8 goes to, in
// slices from the event loop with progress, Escape keeping the matches so far.
#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/msgpane.h"
#include "commands/tool_commands.h"
#include "core/project.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "workspace/runlog.h"

namespace {

class FindInFilesCommand : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  void TearDown() override { Ws().work().SetTimes(LongWork::kShowAfter, LongWork::kTurnEvery); }
  // Ctrl+Shift+F answered with `needle`, then the event loop until the search ends.
  void Find(const char* needle) {
    dialogs.inputs.push_back(needle);
    PressShortcut('f', FL_CTRL | FL_SHIFT);
    ASSERT_TRUE(PumpUntil([] { return !Ws().find().Running(); }, 30));
    Win()->messages()->Flush();
  }
  std::string Pane() { return BufText(Win()->messages()->TextBuffer()); }
  TempDir tmp;
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(FindInFilesCommand, ListsEveryMatchingLineAsAPlaceThatF8GoesTo) {
  ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tmp / ".hidden").c_str(), 0755), 0);
  WriteFile(tmp / "main.asm", "\tMOV A,#1\n\tnop\n\tmov r7,a\n");
  WriteFile(tmp / "sub/util.c", "int x;\n// mov here, MOV there\n");
  WriteFile(tmp / "sub/err.h", "#error: mov\n");
  WriteFile(tmp / "sub/regs.INC", "; Größe\n");
  WriteFile(tmp / "notes.txt", "mov\n");        // no source
  WriteFile(tmp / ".hidden/old.asm", "mov\n");  // hidden
  MyEdi* e = OpenTab(tmp / "main.asm");
  ASSERT_TRUE(e);
  e->buffer()->insert(0, "; mov, not saved\n");  // searched as the editor holds it

  Find("mov");
  ASSERT_EQ(dialogs.Texts("input"), std::vector<std::string>{"In Dateien suchen nach:"});
  const std::string pane = Pane();
  for (const std::string& line :
       {tmp / "main.asm" + ":1: ; mov, not saved", tmp / "main.asm" + ":2: \tMOV A,#1",
       tmp / "main.asm" + ":4: \tmov r7,a", tmp / "sub/util.c" + ":2: // mov here, MOV there",
       tmp / "sub/err.h" + ":1: #error: mov", std::string("5 Treffer in 4 von 4 Dateien")})
    EXPECT_NE(pane.find(line + "\n"), std::string::npos) << line << "\nin:\n" << pane;
  // A line found is a place, not an error, whatever its words.
  const size_t hit = pane.find(tmp / "main.asm" + ":2:");
  ASSERT_NE(hit, std::string::npos);
  EXPECT_EQ(Win()->messages()->StyleBuffer()->byte_at(static_cast<int>(hit)), RunLog::kPlace);
  EXPECT_EQ(pane.find("notes.txt"), std::string::npos);
  EXPECT_EQ(pane.find("old.asm"), std::string::npos);
  EXPECT_NE(pane.find("Fertig nach"), std::string::npos);
  ASSERT_EQ(Ws().job().Log().PlaceCount(), 5u);
  EXPECT_FALSE(Ws().job().Running());
  // The open document shows its lines found in the margin, in blue: they are no errors.
  ASSERT_EQ(e->Marks(MARKS_MARGIN).size(), 3u);
  for (const LineMark& m : e->Marks(MARKS_MARGIN)) EXPECT_EQ(m.color, fl_rgb_color(40, 110, 220));

  // F8 opens the place's file, or shows its tab, with the cursor on the line.
  const struct {
    const char* file;
    const char* line;
  } places[] = {{"main.asm", "1"}, {"main.asm", "2"}, {"main.asm", "4"}, {"sub/err.h", "1"},
                {"sub/util.c", "2"}, {"main.asm", "1"}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.file);
    PressShortcut(FL_F + 8);
    EXPECT_EQ(std::string(Active()->FPath), tmp / p.file);
    EXPECT_STREQ(Win()->line_field()->value(), p.line);
  }
  // A German word in a header of its own kind.
  Find("GRÖSSE");
  EXPECT_NE(Pane().find("Keine Treffer"), std::string::npos);
  Find("größe");
  EXPECT_NE(Pane().find(tmp / "sub/regs.INC" + ":1: ; Größe\n"), std::string::npos) << Pane();
}

TEST_F(FindInFilesCommand, EscapeStopsItAndTheMatchesSoFarStay) {
  // 30 files of 200 KB each: several slices, with progress.
  std::string text(200 << 10, 'x');
  for (size_t i = 100; i < text.size(); i += 101) text[i] = '\n';
  text.replace(0, 4, "nop\n");
  for (int i = 0; i < 30; ++i) WriteFile(tmp / ("f" + std::to_string(100 + i) + ".asm"), text);
  ASSERT_TRUE(OpenTab(tmp / "f100.asm"));
  Ws().work().SetTimes(0, 0);
  dialogs.inputs.push_back("nop");
  PressShortcut('f', FL_CTRL | FL_SHIFT);
  ASSERT_TRUE(Ws().find().Running());
  EXPECT_TRUE(Ws().job().Running()) << "the tools wait for it";
  ASSERT_TRUE(PumpUntil([] { return Ws().job().Log().PlaceCount() > 0; }));
  EXPECT_TRUE(Win()->progress()->visible());
  PressShortcut(FL_Escape);
  ASSERT_TRUE(PumpUntil([] { return !Ws().find().Running(); }));
  Win()->messages()->Flush();
  const size_t found = Ws().job().Log().PlaceCount();
  EXPECT_GT(found, 0u);
  EXPECT_LT(found, 30u);
  EXPECT_NE(Pane().find(std::to_string(found) + " Treffer in "), std::string::npos) << Pane();
  EXPECT_NE(Pane().find("Abgebrochen nach"), std::string::npos) << Pane();
  EXPECT_FALSE(Win()->progress()->visible());
  EXPECT_FALSE(Ws().job().Running());
  // Escape does nothing more once no work runs; F8 goes to what was found.
  PressShortcut(FL_F + 8);
  EXPECT_EQ(std::string(Active()->FPath), tmp / "f100.asm");
}

TEST_F(FindInFilesCommand, GreyedWhileAToolRunsAndCancelledWithoutText) {
  ASSERT_TRUE(OpenTab(tmp / "a.asm", "nop\n"));
  dialogs.inputs.push_back(nullptr);
  PressShortcut('f', FL_CTRL | FL_SHIFT);
  EXPECT_FALSE(Ws().find().Running());
  EXPECT_EQ(Ws().job().Log().Lines(), 0u);
  WriteFile(tmp / "makefile", "all:\n\tsleep 5\n");
  cb_Make(nullptr, nullptr);
  ASSERT_TRUE(Ws().job().Running());
  // Greyed as the tools are.
  const Fl_Menu_Item* item = Menu()->find_item("&Bearbeiten/&In Dateien suchen...");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->active());
  dialogs.shown.clear();
  PressShortcut('f', FL_CTRL | FL_SHIFT);
  EXPECT_FALSE(Ws().find().Running());
  EXPECT_TRUE(dialogs.shown.empty());
  cb_StopTool(nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 10));
  EXPECT_TRUE(item->active());
}

// With a project open, its sources are searched, also those outside its folder, and then
// the other sources of its folder; the active document's folder does not count.
TEST_F(FindInFilesCommand, AProjectsSourcesAndItsFolder) {
  ASSERT_EQ(mkdir((tmp / "proj").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tmp / "shared").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tmp / "elsewhere").c_str(), 0755), 0);
  WriteFile(tmp / "proj/main.c", "void main(void) { warte(); }\n");
  WriteFile(tmp / "proj/regs.h", "void warte(void);\n");
  WriteFile(tmp / "shared/delay.asm", "_warte:\tret\n");
  WriteFile(tmp / "shared/other.asm", "; warte, not in the project\n");
  WriteFile(tmp / "elsewhere/x.asm", "; warte\n");
  Project p;
  p.sources = {"main.c", "../shared/delay.asm"};
  ASSERT_TRUE(Ws().project().Create(tmp / "proj/proj.qwp", p));
  ASSERT_TRUE(OpenTab(tmp / "elsewhere/x.asm"));
  Find("warte");
  const std::string pane = Pane();
  for (const std::string& line : {tmp / "proj/main.c" + ":1:", tmp / "shared/delay.asm" + ":1:",
                                  tmp / "proj/regs.h" + ":1:", std::string("3 Treffer in 3 von 3 Dateien")})
    EXPECT_NE(pane.find(line), std::string::npos) << line << "\nin:\n" << pane;
  EXPECT_EQ(pane.find("other.asm"), std::string::npos);
  EXPECT_EQ(pane.find("elsewhere"), std::string::npos);
}
