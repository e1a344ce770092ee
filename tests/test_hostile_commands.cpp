// Commands that must lose no work: marks through "Alle ersetzen" and its undo, a
// replace-all that would pass 2 GiB, saving before a tool runs, the search text, and
// files on the command line.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/tool_commands.h"
#include "workspace/workspace.h"
#include "editor/replace_dialog.h"
#include "core/bookmark_list.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/search.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// Runs the editing, saving and tool commands on documents in a temporary folder and checks that no
// text, mark or file is lost. Most tests call the menu callbacks as a user would trigger them,
// then read the result from the buffer, from disk and from the dialogs that FakeDialogs recorded.
// Marks are compared as line numbers, for which LineOf and StartOf convert between buffer offsets
// and lines counted from 1. Open tabs, settings and the running job belong to the shared Ws(), so
// a started tool has to end before its files are looked at.
int LineOf(MyEdi* e, int pos) { return e->buffer()->count_lines(0, pos) + 1; }
int StartOf(MyEdi* e, int line) { return e->buffer()->skip_lines(0, line - 1); }

// The lines of the document's marks: bookmarks, breakpoints, message places.
struct Marks {
  // Lines and not offsets, because a replacement of another length moves the offsets behind it
  // while the lines stay the same.
  std::vector<int> bookmarks, breaks, places;
  bool operator==(const Marks& o) const {
    return bookmarks == o.bookmarks && breaks == o.breaks && places == o.places;
  }
};

Marks MarksOf(MyEdi* e) {
  Marks m;
  for (int p : LZPositions(e)) m.bookmarks.push_back(LineOf(e, p));
  // BreakLines already delivers lines, while the other two kinds come as buffer offsets and need
  // LineOf.
  m.breaks = Ws().debugger().BreakLines(e);
  for (const LineMark& s : e->Marks(MARKS_MARGIN)) m.places.push_back(LineOf(e, s.pos));
  return m;
}

// GoogleTest finds this operator through the namespace of Marks and uses it to print both sides
// when a comparison fails, so it has to stay in the same namespace.
std::ostream& operator<<(std::ostream& os, const Marks& m) {
  auto list = [&os](const char* name, const std::vector<int>& v) {
    os << name << ":";
    for (int l : v) os << " " << l;
    os << "  ";
  };
  list("bookmarks", m.bookmarks);
  list("breakpoints", m.breaks);
  list("places", m.places);
  return os;
}

// The fixture of the report: `delay` on lines 3, 10, 11 and 13.
const char kDelay[] =
    "; blink\n"                 // 1
    "main:\n"                   // 2
    "\tacall delay\n"           // 3
    "\tcpl P1.0\n"              // 4
    "\tsjmp main\n"             // 5
    "; waits a while\n"         // 6
    "\n"                        // 7
    "\tnop\n"                   // 8
    "\tnop\n"                   // 9
    "delay:\n"                  // 10
    "\tmov r7,#10 ; delay\n"    // 11
    "loop:\n"                   // 12
    "\tdjnz r7,loop ; delay\n"  // 13
    "\tret\n";                  // 14

class HostileCommands : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  TempDir tmp{"qw-cmd"};
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(HostileCommands, MarksKeepTheirLinesThroughReplaceAllAndItsUndo) {
  struct Case {
    // One as long as "delay", one shorter and one longer, so that offsets behind a match stay,
    // move back or move forward.
    const char* replacement;
  } cases[] = {{"warte"}, {"w"}, {"warte_ein_wenig"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    MyEdi* e = OpenTab(tmp / "blink.asm", kDelay);
    ASSERT_NE(e, nullptr);
    LZToggle(e, StartOf(e, 6));
    LZToggle(e, StartOf(e, 13) + 12);  // on the 'l' of "loop"
    e->insert_position(StartOf(e, 13));
    Ws().debugger().ToggleBreakpoint();
    // Entered by hand, so that no tool has to run to produce a message place.
    e->Marks(MARKS_MARGIN).push_back({StartOf(e, 11), 0, fl_rgb_color(210, 30, 30)});
    const Marks before = MarksOf(e);
    // Guards the setup: if no mark had been set, the later comparisons would hold between empty
    // lists.
    ASSERT_EQ(before, (Marks{{6, 13}, {13}, {11}}));
    const std::string text = BufText(e->buffer());

    ReplaceAllIn(e, "delay", c.replacement);
    // The dialogs are not cleared between rounds, so only the last message belongs to this
    // replacement.
    EXPECT_EQ(dialogs.Texts("message").back(), "4 Stellen ersetzt");
    EXPECT_EQ(MarksOf(e), before);
    EXPECT_EQ(BookmarkEntries(LZPositions(e), BufText(e->buffer())).size(), 2u);

    // One undo step takes the text back, and the marks stay where they were.
    cb_Rueckg(nullptr, nullptr);
    EXPECT_EQ(BufText(e->buffer()), text);
    EXPECT_EQ(MarksOf(e), before);
    // Nothing is left after one step: the four replacements count as a single one, and opening the
    // file added none.
    EXPECT_FALSE(e->buffer()->can_undo());
    cb_Wiederherstellen(nullptr, nullptr);
    EXPECT_EQ(MarksOf(e), before);
    // The tab is closed as an unmodified one, and the next round opens the same path with the
    // original text again.
    e->SetFlag(EF_MODIFIED, 0);
    cb_Schl(nullptr, nullptr);
  }
}

TEST_F(HostileCommands, AReplaceAllPastTwoGibibytesIsRefused) {
  // 1.1 million matches, each replaced by 2,100 bytes: 2.3 GB.
  const std::string path = tmp / "big.txt";
  MyEdi* e = OpenTab(path, std::string(1100000, 'a') + "\n");
  ASSERT_NE(e, nullptr);
  // 1,100,000 · 2,100 = 2,310,000,000, more than 2,147,483,647, the largest value of the int in
  // which Fl_Text_Buffer counts its length.
  const std::string replacement(2100, 'b');
  ReplaceAllIn(e, "a", replacement);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Alle ersetzen abgebrochen: der Text von --" + path +
                                     "-- würde länger als 2 GiB.\nNichts wurde geändert."});
  EXPECT_EQ(e->buffer()->length(), 1100001);
  // A refusal halfway through would show here or in the undo list, even if the length happened to
  // be right.
  EXPECT_FALSE(e->GetFlag(EF_MODIFIED));
  EXPECT_FALSE(e->buffer()->can_undo());
}

namespace {

// Inserts at the very start, so a later text lands before an earlier one: "1" and then "2" turn
// "a" into "21a".
void Type(MyEdi* e, const char* s) { e->buffer()->insert(0, s); }

// Keeps the event loop turning while the job runs; the limit makes a hanging tool fail the
// caller's assertion instead of blocking the tests.
bool WaitForTool() { return PumpUntil([] { return !Ws().job().Running(); }, 60); }

}  // namespace

TEST_F(HostileCommands, ToolsSaveTheModifiedDocumentsFirst) {
  // make copies the sources it sees into made.txt.
  const std::string dir = tmp.path();
  WriteFile(tmp / "Makefile", "all:\n\tcat a.asm b.asm > made.txt\n");
  mkdir((tmp / "sub").c_str(), 0700);
  MyEdi* other = OpenTab(tmp / "sub/c.asm", "c\n");
  MyEdi* b = OpenTab(tmp / "b.asm", "b\n");
  MyEdi* a = OpenTab(tmp / "a.asm", "a\n");
  ASSERT_TRUE(a && b && other);

  struct Case {
    const char* what;
    bool setting;
    rlim_t limit;       // file-size limit while the command starts (0: none)
    const char* made;   // made.txt afterwards, null when make must not run
  } cases[] = {
      {"switched off: the files as on disk", false, 0, "a\nb\n"},
      {"on: every modified document in the folder", true, 0, "21a\n21b\n"},
      {"a save that fails stops the build", true, 2, nullptr},
  };
  // The documents stay open through all rounds, so their marks pile up. The first round saves
  // nothing and make still sees "a"; the second saves both rounds' marks as "21a".
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mark = std::to_string(++round);
    for (MyEdi* e : {a, b, other}) Type(e, mark.c_str());
    Ws().session().SetSaveBeforeBuild(c.setting);
    // make runs in the folder of the active document, so a.asm has to be in front and not
    // sub/c.asm.
    Ws().docs().Activate(a);
    // A made.txt left by the round before would look as if make had run in the third case.
    unlink((tmp / "made.txt").c_str());
    // Read after typing but before the command: in the third round this is "21a", while the buffer
    // already holds "321a".
    const std::string a_disk = ReadFile(tmp / "a.asm"), b_disk = ReadFile(tmp / "b.asm");
    dialogs.shown.clear();
    {
      // In the third round each text is 5 bytes long with its line end, against a limit of 2, so
      // writing fails. The limit ends with this block, so the saving has to take place within
      // cb_Make itself.
      FileSizeLimit limit(c.limit ? c.limit : RLIM_INFINITY);
      cb_Make(nullptr, nullptr);
    }
    ASSERT_TRUE(WaitForTool());
    if (c.made) {
      EXPECT_EQ(ReadFile(tmp / "made.txt"), c.made);
      // Saving clears the flag, so with the setting off the document must still count as modified.
      EXPECT_EQ(a->GetFlag(EF_MODIFIED) != 0, !c.setting);
      EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    } else {
      EXPECT_FALSE(FileExists(tmp / "made.txt"));
      // b.asm comes first in tab order; its failure ends it all.
      EXPECT_EQ(dialogs.Texts("alert"),
                std::vector<std::string>{"Datei --" + (tmp / "b.asm") + "-- konnte nicht gespeichert werden!"});
      EXPECT_EQ(ReadFile(tmp / "a.asm"), a_disk);
      EXPECT_EQ(ReadFile(tmp / "b.asm"), b_disk);
      EXPECT_TRUE(a->GetFlag(EF_MODIFIED));
      EXPECT_TRUE(b->GetFlag(EF_MODIFIED));
    }
    // A document in another folder is not make's business.
    EXPECT_EQ(ReadFile(tmp / "sub/c.asm"), "c\n");
    // Never saved in any round, so its file keeps the first content while the flag stays set.
    EXPECT_TRUE(other->GetFlag(EF_MODIFIED));
  }
  // The session is shared with the tests that follow, which expect saving to be on.
  Ws().session().SetSaveBeforeBuild(true);
}

TEST_F(HostileCommands, UebersetzenSavesTheActiveDocumentAndNamesANewOne) {
  MyEdi* e = OpenTab(tmp / "x.asm", "\t.area CSEG (ABS,CODE)\n");
  ASSERT_NE(e, nullptr);
  Type(e, "; bearbeitet\n");
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(WaitForTool());
  EXPECT_EQ(ReadFile(tmp / "x.asm"), "; bearbeitet\n\t.area CSEG (ABS,CODE)\n");
  EXPECT_FALSE(e->GetFlag(EF_MODIFIED));
  // The test itself never writes this log, so its presence shows that the tool ran and the
  // document was not merely saved.
  EXPECT_TRUE(FileExists(tmp / "x.log"));

  // A new document: the chooser asks for its name first; cancelled, nothing runs.
  cb_Neu(nullptr, nullptr);
  Type(Active(), "\tnop\n");
  dialogs.shown.clear();
  // An empty name is how the fake chooser reports a cancelled dialog.
  dialogs.files.push_back("");
  cb_Uebersetzen(nullptr, nullptr);
  EXPECT_FALSE(Ws().job().Running());
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].kind, "file");
  EXPECT_EQ(dialogs.shown[0].text, "Datei speichern");
  dialogs.files.push_back(tmp / "neu.asm");
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(WaitForTool());
  EXPECT_EQ(ReadFile(tmp / "neu.asm"), "\tnop\n");
  EXPECT_TRUE(FileExists(tmp / "neu.log"));
}

TEST_F(HostileCommands, TheSearchTextIsCutBetweenCharacters) {
  std::string umlauts;
  for (int i = 0; i < 700; ++i) umlauts += "\xC3\xA4";  // 1400 bytes of "ä"
  // The leading "x" puts every two-byte "ä" on an odd offset, so a cut at an even number of bytes
  // would split one.
  Ws().search().SetText(("x" + umlauts).c_str());
  const size_t n = Ws().search().text.size();
  EXPECT_GT(n, 1000u);
  EXPECT_EQ(n % 2, 1u);  // "x" and whole "ä"s
  EXPECT_TRUE(IsValidUtf8(Ws().search().text.c_str(), n));
  // A shorter text must replace the long one completely, with no rest of it behind.
  Ws().search().SetText("kurz");
  EXPECT_EQ(Ws().search().text, "kurz");
}

TEST_F(HostileCommands, MissingFilesOnTheCommandLineAreToldInOneMessage) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) files.push_back(tmp / ("fehlt" + std::to_string(i) + ".asm"));
  WriteFile(tmp / "da.asm", "nop\n");
  // The one existing file stands among the missing ones, so it is opened only if the loop goes on
  // after a failure.
  files.insert(files.begin() + 5, tmp / "da.asm");
  Ws().io().OpenAll(files);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& text = dialogs.shown[0].text;
  EXPECT_EQ(text.substr(0, text.find('\n')), "20 Dateien wurden nicht geöffnet:");
  EXPECT_NE(text.find("Datei --" + files[0] + "-- gibt es nicht."), std::string::npos);
  // Fifteen of the twenty missing files are named one by one; the rest is only counted, which
  // keeps the message short enough to read.
  EXPECT_NE(text.find("... und 5 weitere."), std::string::npos);
  EXPECT_STREQ(Active()->FPath, (tmp / "da.asm").c_str());
}

TEST(HostileCommandLine, AfterTwoDashesHelpIsAFileName) {
  // Without a display the program cannot open its window, but it must not take the
  // file "--help" for the option.
  const std::string cmd = "env -u DISPLAY '" QW_BINARY_DIR "/quarzwerk' -- --help 2>/dev/null";
  // Standard error is discarded, so a complaint about the missing display does not reach this
  // text; only the help on standard output would.
  const std::string out = ShellOutput(cmd);
  EXPECT_EQ(out.find("Aufruf:"), std::string::npos) << out;
}
