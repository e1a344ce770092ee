// What saving keeps and leaves behind: access lists and extended attributes, changes
// that keep size and time, leftovers of a save that was cut short, a bind-mounted file,
// the settings file written as documents are, and what a tool leaves running.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commands/file_commands.h"
#include "workspace/workspace.h"
#include "services/settings.h"
#include "services/toolrunner.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

bool Have(const char* program) {
  return system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}


mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A process id that is certainly not running: a child that has ended and been reaped.
long DeadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Whether a process whose command line is exactly `words` (NUL-separated) runs.
bool Running(const std::string& words) {
  std::string out = ShellOutput("for d in /proc/[0-9]*; do tr '\\0' ' ' < $d/cmdline 2>/dev/null; echo; done");
  return out.find("\n" + words + " \n") != std::string::npos;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  TempDir tmp{"qw-files"};
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(HostileFiles, SaveKeepsAccessListsAndAttributesAndWidensNothing) {
  if (!Have("setfacl") || !Have("getfacl") || !Have("setfattr")) GTEST_SKIP() << "acl and attr are not installed";
  const std::string path = tmp / "acl.asm";
  WriteFile(path, "nop\n");
  chmod(path.c_str(), 0640);
  ASSERT_EQ(system(("setfacl -m u:nobody:rw '" + path + "'").c_str()), 0);
  if (system(("setfattr -n user.herkunft -v labor '" + path + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "the file system takes no user attributes";
  // A folder whose default list would give a group rights the file never had.
  ASSERT_EQ(system(("setfacl -d -m g:nogroup:rwx '" + tmp.path() + "'").c_str()), 0);
  const std::string acl_before = ShellOutput("getfacl -cp '" + path + "'");
  const mode_t mode_before = ModeOf(path);

  MyEdi* e = OpenTab(path);
  ASSERT_NE(e, nullptr);
  e->buffer()->insert(0, "; neu\n");
  ASSERT_TRUE(Ws().io().Save(e));
  EXPECT_EQ(ReadFile(path), "; neu\nnop\n");
  EXPECT_EQ(ShellOutput("getfacl -cp '" + path + "'"), acl_before);
  EXPECT_EQ(ModeOf(path), mode_before);
  char value[32] = {};
  EXPECT_EQ(getxattr(path.c_str(), "user.herkunft", value, sizeof value - 1), 5);
  EXPECT_STREQ(value, "labor");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HostileFiles, ANewFileTakesNoListTheOldDidNotHave) {
  if (!Have("setfacl") || !Have("getfacl")) GTEST_SKIP() << "acl is not installed";
  const std::string path = tmp / "plain.asm";
  WriteFile(path, "nop\n");
  chmod(path.c_str(), 0600);
  ASSERT_EQ(system(("setfacl -d -m o::rw '" + tmp.path() + "'").c_str()), 0);
  ASSERT_TRUE(SaveFileBytes(path.c_str(), "x\n", 2, nullptr));
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), -1);
}

TEST_F(HostileFiles, ChangesThatKeepSizeAndTimeAreNoticed) {
  struct Case {
    const char* what;
    std::string command;  // run with FILE and OTHER set; leaves FILE's size and mtime
  } cases[] = {
      {"touch -r", "printf 'mov\\n' > \"$FILE.new\" && touch -r \"$FILE\" \"$FILE.new\" && cat \"$FILE.new\" > \"$FILE\" && touch -r \"$FILE.new\" \"$FILE\""},
      {"cp -p", "printf 'inc\\n' > \"$OTHER\" && touch -r \"$FILE\" \"$OTHER\" && cp -p \"$OTHER\" \"$FILE\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp / "same.asm", other = tmp / "other.asm";
    MyEdi* e = OpenTab(path, "nop\n");
    ASSERT_NE(e, nullptr);
    struct stat before;
    stat(path.c_str(), &before);
    ASSERT_EQ(system(("FILE='" + path + "' OTHER='" + other + "'; " + c.command).c_str()), 0);
    struct stat after;
    stat(path.c_str(), &after);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const std::string theirs = ReadFile(path);
    e->buffer()->insert(0, ";");
    dialogs.shown.clear();
    dialogs.choices.push_back(0);  // "Nein"
    EXPECT_FALSE(Ws().io().Save(e));
    EXPECT_EQ(dialogs.Texts("choice"),
              std::vector<std::string>{"Datei --" + path + "-- wurde außerhalb des Editors geändert. Trotzdem speichern?"});
    EXPECT_EQ(ReadFile(path), theirs);
    e->SetFlag(EF_MODIFIED, 0);
    cb_Schl(nullptr, nullptr);
  }
}

TEST_F(HostileFiles, LeftoversOfACutShortSaveAreFoundAndOffered) {
  const std::string path = tmp / "prog.asm";
  WriteFile(path, "neu\n");
  const long dead = DeadPid();
  const std::string stale_tmp = LeftoverName(path.c_str(), dead, "abc123", false);
  const std::string stale_copy = LeftoverName(path.c_str(), dead, "def456", true);
  const std::string live_tmp = LeftoverName(path.c_str(), 1, "ghi789", false);  // init never ends
  const std::string others = LeftoverName((tmp / "prog.asmX").c_str(), dead, "jkl012", false);
  for (const std::string& f : {stale_tmp, stale_copy, live_tmp, others}) WriteFile(f, "alt\n");
  ASSERT_NE(stale_tmp.find("/.prog.asm.qw"), std::string::npos) << stale_tmp;

  Leftovers found = FindLeftovers(path.c_str());
  EXPECT_EQ(found.temps, std::vector<std::string>{stale_tmp});
  EXPECT_EQ(found.copies, std::vector<std::string>{stale_copy});

  // Opening removes the stale temporary file and offers the kept copy: "Öffnen" shows
  // it in a tab of its own.
  dialogs.choices.push_back(1);
  dialogs.files.push_back(path);
  cb_Oeffnen(nullptr, nullptr);
  EXPECT_FALSE(FileExists(stale_tmp));
  ASSERT_EQ(dialogs.Texts("choice").size(), 1u);
  EXPECT_NE(dialogs.Texts("choice")[0].find("--" + stale_copy + "--"), std::string::npos);
  EXPECT_STREQ(Active()->FPath, stale_copy.c_str());
  EXPECT_EQ(Text(), "alt\n");
  EXPECT_TRUE(FileExists(stale_copy));

  // Opened again: "Löschen" removes the copy. Another process's files and another
  // file's stay.
  cb_Schl(nullptr, nullptr);
  dialogs.shown.clear();
  dialogs.choices.push_back(2);
  ASSERT_NE(Ws().io().Open(path), nullptr);
  EXPECT_FALSE(FileExists(stale_copy));
  EXPECT_TRUE(FileExists(live_tmp));
  EXPECT_TRUE(FileExists(others));

  // Saving removes a stale temporary file too.
  WriteFile(stale_tmp, "alt\n");
  ASSERT_TRUE(SaveFileBytes(path.c_str(), "x\n", 2, nullptr));
  EXPECT_FALSE(FileExists(stale_tmp));
  EXPECT_TRUE(FileExists(live_tmp));
}

namespace {

int Busy(const char*, const char*) {
  errno = EBUSY;
  return -1;
}

}  // namespace

TEST_F(HostileFiles, ABindMountedFileIsWrittenInPlace) {
  struct Case {
    const char* what;
    bool mount;  // a real bind mount; otherwise the rename is made to fail with EBUSY
  } cases[] = {{"rename refused with EBUSY", false}, {"bind mount", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = tmp / "source.asm", target = tmp / "target.asm";
    WriteFile(source, "quelle\n");
    WriteFile(target, "ziel\n");
    if (c.mount) {
      if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
      if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here: " << strerror(errno);
    } else {
      SetRenameForTesting(Busy);
    }
    FileStamp after;
    const bool saved = SaveFileBytes(target.c_str(), "neu\n", 4, &after);
    SetRenameForTesting(nullptr);
    if (c.mount) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadFile(target), "neu\n");
      umount(target.c_str());
      EXPECT_EQ(ReadFile(source), "neu\n");  // the mounted file was written
      EXPECT_EQ(ReadFile(target), "ziel\n");
    } else {
      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadFile(target), "neu\n");
    }
    EXPECT_TRUE(after.exists);
    // Neither the temporary file nor the kept copy stays.
    EXPECT_TRUE(FindLeftovers(target.c_str()).temps.empty());
    EXPECT_EQ(ShellOutput("ls -A '" + tmp.path() + "' | grep -c '\\.qw' || true"), "0\n");
  }
}

namespace {

class HostileSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    Ws().session().store().SetFolder(tmp.path());
  }
  void TearDown() override { Ws().session().store().SetFolder(""); }
  TempDir tmp{"qw-prefs"};
};

}  // namespace

TEST_F(HostileSettings, AFullDiskLeavesTheOldSettingsWhole) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("/projekt/datei" + std::to_string(i) + ".asm");
  ASSERT_TRUE(Ws().session().store().SaveRecentFiles(ten));
  const std::string before = ReadFile(tmp / "quarzwerk.prefs");
  {
    FileSizeLimit full(64);
    EXPECT_FALSE(Ws().session().store().SaveRecentFiles({"/neu.asm"}));
    EXPECT_FALSE(Ws().session().store().SaveLineNumbers(false));
  }
  EXPECT_EQ(ReadFile(tmp / "quarzwerk.prefs"), before);
  EXPECT_EQ(Ws().session().store().LoadRecentFiles(), ten);
  EXPECT_EQ(ShellOutput("ls -A '" + tmp.path() + "'"), "quarzwerk.prefs\n");

  // The failure is told once, however often writing fails.
  FakeDialogs dialogs;
  Ws().session().Keep(true);
  Ws().session().NoteWrite(false);
  Ws().session().NoteWrite(false);
  Ws().session().Keep(false);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Die Einstellungen konnten nicht in --" + (tmp / "quarzwerk.prefs") +
                                     "-- gespeichert werden."});
}

TEST_F(HostileSettings, TheRecentListMergesWithWhatIsOnDisk) {
  ASSERT_TRUE(Ws().session().store().SaveRecentFiles({"/a", "/b", "/gone"}));
  // Another instance adds its file meanwhile and keeps its window there.
  WriteFile(tmp / "quarzwerk.prefs",
            "; FLTK preferences file format 1.0\n[./recent]\nfile0:/theirs\nfile1:/a\nfile2:/b\nfile3:/gone\n"
            "[./window]\nx:1\ny:2\nw:300\nh:400\n");
  // This instance opened /mine and dropped /gone, which stays dropped.
  ASSERT_TRUE(Ws().session().store().SaveRecentFiles({"/mine", "/a", "/b"}));
  EXPECT_EQ(Ws().session().store().LoadRecentFiles(), (std::vector<std::string>{"/mine", "/a", "/b", "/theirs"}));
  WindowGeometry g;
  ASSERT_TRUE(Ws().session().store().LoadWindowGeometry(&g));
  EXPECT_EQ(g.w, 300);
  EXPECT_EQ(g.h, 400);
}

TEST(HostileTools, WhatAToolLeavesRunningEndsWithIt) {
  TempDir tmp("qw-bg");
  struct Case {
    const char* what;
    std::string line;
    std::string leftover;  // its command line
  } cases[] = {
      {"a background sleep", "sleep 977 & echo started", "sleep 977"},
      // Ignores SIGTERM: the grace period's SIGKILL takes it.
      {"one that ignores SIGTERM", "trap '' TERM; sleep 976 & echo started", "sleep 976"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRunner runner;
    runner.SetGrace(0.3);
    bool ended = false;
    runner.on_end = [&](const RunResult&) { ended = true; };
    RunStep step;
    step.line = c.line;
    ASSERT_TRUE(runner.Start(step));
    ASSERT_TRUE(PumpUntil([&] { return ended; }, 10));
    EXPECT_TRUE(PumpUntil([&] { return !Running(c.leftover); }, 5)) << c.leftover << " still runs";
  }
}

TEST(HostileTools, WhatAToolLeavesRunningEndsWithTheProgram) {
  // A tool whose background child ignores SIGTERM, and a program that ends before the
  // grace period is over.
  auto program = [] {
    ToolRunner* runner = new ToolRunner;
    static ToolRunner* keep = runner;
    (void)keep;
    runner->SetGrace(60);
    bool ended = false;
    runner->on_end = [&](const RunResult&) { ended = true; };
    RunStep step;
    step.line = "trap '' TERM; sleep 975 & echo started";
    runner->Start(step);
    PumpUntil([&] { return ended; }, 10);
    delete runner;  // as the program's end takes its runner with it
    exit(ended ? 0 : 1);
  };
  EXPECT_EXIT(program(), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(PumpUntil([] { return !Running("sleep 975"); }, 5)) << "sleep 975 still runs";
}
