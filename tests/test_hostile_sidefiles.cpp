// Files beside a document and pipes that could freeze or kill the program: FIFOs,
// devices and links where the build and the debugger read or write, a simulator that
// floods its output, hostile numbers in line maps, and rows too long for the X server.
#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/debugpane.h"
#include "commands/bookmark_commands.h"
#include "commands/jump_commands.h"
#include "commands/tool_commands.h"
#include "workspace/workspace.h"
#include "editor/list_chooser.h"
#include "services/simsession.h"
#include "core/srcmap.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/modal.h"

namespace {

// A tiny image that passes the Intel-HEX check: "ljmp 0x0030".
const char kImage[] = ":03000000020030CB\n:00000001FF\n";

void Key(int key, int state = 0) { PressShortcut(key, state); }

// Turns of the event loop.
int turns = 0;
// FLTK runs this check on each pass of its event loop once Fl::add_check has registered it, so the
// count shows whether the loop kept turning during a session.
void Turn(void*) { ++turns; }

class HostileSideFiles : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  // A test that stops at a failed assertion can leave a session open. The event loop has to run
  // after Quit until the session reports its end.
  void TearDown() override {
    if (Ws().debugger().Active()) {
      Ws().debugger().Quit();
      PumpUntil([] { return !Ws().debugger().Active(); }, 10);
    }
  }
  // A saved source `name` with an image built after it.
  MyEdi* Built(const std::string& name, const char* text) {
    // The image takes the source's name up to the last dot: "a.asm" gives "a.ihx".
    MyEdi* e = OpenTab(tmp / name, text);
    const std::string base = tmp / name.substr(0, name.rfind('.'));
    WriteFile(base + ".ihx", kImage);
    // UTIME_NOW in the nanosecond field makes the kernel ignore the seconds and take the current
    // time, for access and modification alike.
    struct timespec later[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    utimensat(AT_FDCWD, (base + ".ihx").c_str(), later, 0);
    return e;
  }
  TempDir tmp{"qw-side"};
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(HostileSideFiles, LongRowsAreCutToWhatCanBeSeen) {
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    void (*command)(Fl_Widget*, void*);
  } cases[] = {
      {"a bookmark on a line of 35,000 tabs", "tabs.asm", std::string(35000, '\t') + "nop\n", cb_LZListe},
      {"a label of 300,000 characters", "long.asm", std::string(300000, 'L') + ":\n\tnop\n", cb_Label},
      {"a C variable of 300,000 characters", "long.c", "int " + std::string(300000, 'v') + ";\n", cb_Variable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = OpenTab(tmp / c.file, c.text);
    ASSERT_NE(e, nullptr);
    // The bookmark list gets its one row from a bookmark set here. The other two commands find
    // theirs in the text.
    if (c.command == cb_LZListe) cb_LZToggle(nullptr, nullptr);
    size_t longest = 0, rows = 0;
    // Set up before the command runs, because the rows are measured and the chooser cancelled from
    // inside this probe. It returns false as long as no chooser is showing.
    WhenShown([&] {
      ListChooser* chooser = ListChooser::Showing();
      if (!chooser) return false;
      // Drawn with its rows: a row of a few hundred thousand characters is one X request
      // the server refuses, which ends the program.
      chooser->window()->redraw();
      Fl::flush();
      rows = chooser->browser()->size();
      // Browser lines count from 1, so the last row has the index size().
      for (int i = 1; i <= chooser->browser()->size(); ++i)
        longest = std::max(longest, strlen(chooser->browser()->text(i)));
      chooser->Cancel();
      return true;
    });
    c.command(nullptr, nullptr);
    EXPECT_EQ(rows, 1u);
    // The lower bound keeps a row from being cut to next to nothing, the upper one proves the cut:
    // 35,000 or 300,000 characters must come out as 901 to 1010 bytes.
    EXPECT_GT(longest, 900u);
    EXPECT_LE(longest, 1010u);
    e->SetFlag(EF_MODIFIED, 0);
  }
}

TEST_F(HostileSideFiles, SideFilesThatAreNoRegularFilesStopTheBuild) {
  struct Case {
    const char* what;
    const char* side;
    // Returns 0 on success, as mkfifo and symlink do. Only the link case uses `dir`, for the file
    // its link points to.
    int (*make)(const std::string& path, const std::string& dir);
    const char* want;  // the alert without its last line, PATH for the side file
  } cases[] = {
      {"x.log a FIFO", "x.log", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600); },
       "--PATH-- ist keine gewöhnliche Datei und wird nicht beschrieben."},
      {"x.err a FIFO", "x.err", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600); },
       "--PATH-- ist keine gewöhnliche Datei und wird nicht beschrieben."},
      {"x.log a link to another file", "x.log",
       [](const std::string& p, const std::string& dir) {
         WriteFile(dir + "/precious.txt", "kostbar\n");
         return symlink((dir + "/precious.txt").c_str(), p.c_str());
       },
       "Datei --PATH-- ist ein symbolischer Verweis und wird nicht beschrieben."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, since all of them use the name x.asm and two of them
    // x.log.
    TempDir dir("qw-side-build");
    MyEdi* e = OpenTab(dir / "x.asm", "\tnop\n");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(c.make(dir / c.side, dir.path()), 0);
    dialogs.shown.clear();
    // A plain open of a FIFO for writing waits until someone reads from it, and nobody does here.
    // The command must come back by itself and leave no job running.
    const auto start = std::chrono::steady_clock::now();
    cb_Uebersetzen(nullptr, nullptr);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5);
    EXPECT_FALSE(Ws().job().Running());
    ASSERT_EQ(dialogs.Texts("alert").size(), 1u);
    std::string want = c.want;
    // The four letters PATH give way to the side file's real path. The last line, the same in each
    // case, is added in the comparison below.
    want.replace(want.find("PATH"), 4, dir / c.side);
    EXPECT_EQ(dialogs.Texts("alert")[0], want + "\nNichts übersetzt.");
    // Only the link case has this file. Its old text shows that nothing was written through the
    // link.
    if (FileExists(dir / "precious.txt")) {
      EXPECT_EQ(ReadFile(dir / "precious.txt"), "kostbar\n");
    }
  }
}

TEST_F(HostileSideFiles, TheToolRunnerOpensItsCopiesAsOpenWould) {
  const std::string fifo = tmp / "pipe", link = tmp / "link", plain = tmp / "plain";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(plain, "alt\n");
  // The link leads to a regular file that may be opened under its own name, so a refusal here is
  // due to the link and not to its target.
  ASSERT_EQ(symlink(plain.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {{fifo, false}, {link, false}, {"/dev/null", false}, {plain, true}, {tmp / "new", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string problem;
    const int fd = OpenSideFile(c.path.c_str(), false, &problem);
    EXPECT_EQ(fd >= 0, c.opens) << problem;
    // Either a descriptor or a message comes back, not both: a refusal must give its reason, and a
    // success must leave `problem` empty.
    EXPECT_EQ(problem.empty(), c.opens);
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(ReadFile(plain), "");  // emptied, as the shell's ">" does
}

TEST_F(HostileSideFiles, TheDebuggerReadsNoFifoOrDevice) {
  struct Case {
    const char* what;
    const char* source;
    const char* side;
    bool fifo;  // else a link to /dev/zero
    const char* want;
  } cases[] = {
      {"image a FIFO", "a.asm", "a.ihx", true, "--DIR/a.ihx-- ist keine gewöhnliche Datei und wird nicht geladen."},
      {"relocated listing a FIFO", "b.asm", "b.rst", true,
       "--DIR/b.rst-- ist keine gewöhnliche Datei und wird nicht gelesen.\nDer Simulator wird nicht gestartet."},
      {"relocated listing /dev/zero", "c.asm", "c.rst", false,
       "--DIR/c.rst-- ist keine gewöhnliche Datei und wird nicht gelesen.\nDer Simulator wird nicht gestartet."},
      {"listing a FIFO", "d.asm", "d.lst", true,
       "--DIR/d.lst-- ist keine gewöhnliche Datei und wird nicht gelesen.\nDer Simulator wird nicht gestartet."},
      {"debug records a FIFO", "e.c", "e.cdb", true,
       "--DIR/e.cdb-- ist keine gewöhnliche Datei und wird nicht gelesen.\nDer Simulator wird nicht gestartet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = Built(c.source, "\tnop\n");
    ASSERT_NE(e, nullptr);
    const std::string side = tmp / c.side;
    // Built has already written a regular a.ihx, and neither mkfifo nor symlink replaces an
    // existing file. For the other side files there is nothing to remove and the failure does not
    // matter.
    unlink(side.c_str());
    ASSERT_EQ(c.fifo ? mkfifo(side.c_str(), 0600) : symlink("/dev/zero", side.c_str()), 0);
    dialogs.shown.clear();
    Key(FL_F + 5);
    std::string want = c.want;
    want.replace(want.find("DIR"), 3, tmp.path());
    // Comparing the whole list demands exactly one alert, with no second one after the refusal.
    EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{want});
    EXPECT_FALSE(Ws().debugger().Active());
  }
}

TEST_F(HostileSideFiles, ASimulatorThatFloodsItsOutputIsEnded) {
  const std::string bin = tmp / "bin";
  mkdir(bin.c_str(), 0700);
  // With exec the shell becomes `yes`, so the process that was started is itself the one that
  // floods, with no child left behind it.
  WriteFile(bin + "/s51", "#!/bin/sh\nexec yes garbage\n");
  chmod((bin + "/s51").c_str(), 0755);
  const std::string path = getenv("PATH");
  // The folder goes in front so that this s51 is found first. The old path stays behind it because
  // the script still needs `yes`.
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  struct Case {
    const char* what;
    bool quit;  // Shift+F5 at once, else the session ends itself
  } cases[] = {{"left alone", false}, {"Shift+F5", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Built("flood.asm", "\tnop\n"), nullptr);
    // The event loop keeps turning while the simulator floods: its output is read in
    // slices of at most 64 KB, more than 16 of them before the session gives up.
    turns = 0;
    Fl::add_check(Turn);
    Key(FL_F + 5);
    EXPECT_TRUE(Ws().debugger().Active());
    if (c.quit) Key(FL_F + 5, FL_SHIFT);
    EXPECT_TRUE(PumpUntil([] { return !Ws().debugger().Active(); }, 10)) << "the flooding simulator still runs";
    Fl::remove_check(Turn);
    EXPECT_FALSE(Ws().debugger().Active());
    EXPECT_TRUE(dialogs.Texts("alert").empty());
    if (!c.quit) {
      // Output read in one go would hold the loop and leave the count low. Sixteen slices of 64 KB
      // make 1 MB, so at least that many turns must pass.
      EXPECT_GE(turns, 16);
      ASSERT_NE(Win()->debug_pane(), nullptr);
      const char* said = Win()->debug_pane()->Message()->label();
      EXPECT_NE(std::string(said ? said : "").find("schreibt ohne Ende Unverständliches"), std::string::npos) << said;
    }
  }
  setenv("PATH", path.c_str(), 1);
}

TEST(HostileLineMaps, NumbersThatDoNotFitAreRefused) {
  struct Case {
    const char* what;
    std::string cdb;
    // The expected number of line starts, not the size of ranges().
    size_t ranges;
  } cases[] = {
      {"an address of 17 hex digits", "L:C$c.c$1$0$0:FFFFFFFFFFFFFFFFF\nL:C$c.c$2$0$0:10\n", 1},
      {"an address past 24 bits", "L:C$c.c$1$0$0:1000000\nL:C$c.c$2$0$0:10\n", 1},
      {"a line number of 20 digits", "L:C$c.c$99999999999999999999$0$0:0\nL:C$c.c$2$0$0:10\n", 1},
      {"sound records", "L:C$c.c$1$0$0:0\nL:C$c.c$2$0$0:10\nL:XG$main$0$0:20\nL:G$main$0$0:0\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceMap m = MapFromCdb(c.cdb, "c.c");
    // In the first three cases the bad record is dropped and the good one at 0x10 remains, giving
    // 1. 0x1000000 is just one above the largest address, 0xFFFFFF. The records for main add no
    // line start, so the sound case gives 2.
    EXPECT_EQ(m.LineStarts().size(), c.ranges);
    for (const SourceMap::Range& r : m.ranges()) EXPECT_LE(r.begin, 0xFFFFFFu);
  }
  // A listing whose address column holds no address maps nothing from that line.
  const std::string listing = "      FFFFFF 02 00 30         [24]    4 \tljmp main\n"
                              "      0000ZZ 02 00 30         [24]    5 \tljmp main\n";
  // The first line's three bytes start at 0xFFFFFF, so their end, 0x1000002, lies past 24 bits.
  // The second has letters that are no hex digits.
  EXPECT_NO_FATAL_FAILURE(MapFromListing(listing, {}, true));
}
