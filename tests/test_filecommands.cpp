// New, Open, Close, Save, Save as and Quit through the real handlers, with the dialogs
// answered by the test.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/dialogs.h"
#include "app/menu.h"
#include "commands/file_commands.h"
#include "commands/settings_commands.h"
#include "editor/MyEdi.h"
#include "core/textfile.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"

namespace {

// Calls the handlers behind the file menu directly and lets FakeDialogs play the user. A test
// queues answers in files, choices or replace, runs a handler, and then checks the file on disk,
// the document's flags and the dialogs recorded in order in shown. An empty file queue counts as a
// cancelled chooser. Handlers work on the active document, so a test that selects another tab must
// call MainWindow::cb_tbs before the next command. The last test leaves the fake dialogs aside and
// operates the toolkit's own chooser from a timer.
bool SyntaxTicked() { return Menu()->find_item(SYNTAX_ITEM_PATH)->value() != 0; }

// Uses lstat, so for a symbolic link the result describes the link and not its target; the check
// that a link is still a link after saving depends on this. If the path can't be read, the zeroed
// struct comes back, with mode and inode 0.
struct stat StatOf(const std::string& path) {
  struct stat st;
  memset(&st, 0, sizeof st);
  lstat(path.c_str(), &st);
  return st;
}

// The set also holds "." and "..", which does no harm because callers compare two sets of the same
// folder. A folder that can't be opened gives an empty set.
std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* ent = readdir(d)) names.insert(ent->d_name);
    closedir(d);
  }
  return names;
}

// Sets access and modification time alike, down to the nanosecond, so that a test can give a
// changed file exactly the time it had before.
void SetMtime(const std::string& path, timespec t) {
  timespec times[2] = {t, t};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  // Returns whatever document is active afterwards. When the open is refused that is the earlier
  // document, or null if there was none, so a non-null result alone doesn't prove that the file
  // was opened.
  MyEdi* Open(const std::string& path) {
    dialogs.files.push_back(path);
    cb_Oeffnen(nullptr, nullptr);
    return Active();
  }
  // Inserts at the cursor and moves the cursor behind the text, as typing does.
  void Type(const char* s) {
    // The position is read before the insert. Text inserted exactly at the cursor leaves the
    // cursor in front of it, hence the explicit move, which counts bytes and so steps over a
    // multi-byte character as a whole.
    int p = Active()->insert_position();
    ActiveText()->insert(p, s);
    Active()->insert_position(p + static_cast<int>(strlen(s)));
  }
  MyEdi* Current() { return static_cast<MyEdi*>(Tabs()->value()); }

  TempDir tmp;
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(FileCommands, OpenDerivesKindHighlightingAndBaseName) {
  // The kind comes from the last extension of the file name, with upper and lower case treated
  // alike: .c gives 2, .asm and .a51 give 1, .h gives 3 and anything else here gives 0. Only kinds
  // 1 and 2 switch highlighting on. The base name loses that last extension only, so
  // "archive.tar.c" becomes "archive.tar". The "proj." rows show that a dot in a folder name
  // counts for nothing.
  struct Case {
    const char* dir;   // below the temp folder, "" for none
    const char* name;
    int kind;
    bool highlight;
    const char* base;
    bool attached;     // style buffer attached to the display (from the tab's creation on)
  } cases[] = {
      {"", "main.c", 2, true, "main", true},
      {"", "MAIN.C", 2, true, "MAIN", true},
      {"", "blink.asm", 1, true, "blink", true},
      {"", "TIMER.A51", 1, true, "TIMER", true},
      {"", "defs.h", 3, false, "defs", true},
      {"", "Makefile", 0, false, "Makefile", true},
      {"", "notes.", 0, false, "notes", true},
      {"", ".asm", 1, true, "", true},
      {"", "archive.tar.c", 2, true, "archive.tar", true},
      {"", "readme.txt", 0, false, "readme", true},
      {"proj.old", "blink.asm", 1, true, "blink", true},
      {"proj.c", "Makefile", 0, false, "Makefile", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + "/" + c.name);
    std::string dir = tmp.path() + (c.dir[0] ? std::string("/") + c.dir : "");
    // Rows without a folder of their own name the temporary folder, which exists already; mkdir
    // then fails without consequence.
    mkdir(dir.c_str(), 0700);
    std::string path = dir + "/" + c.name;
    WriteFile(path, "mov a,b\n");
    // Red stands for a modified document shown before, so the black expected below must be set by
    // the open.
    Tabs()->labelcolor(FL_RED);
    MyEdi* e = Open(path);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFlag(3), c.kind);
    EXPECT_EQ(e->GetFlag(4), c.highlight ? 1 : 0);
    EXPECT_EQ(SyntaxTicked(), c.highlight);
    EXPECT_STREQ(e->FName, c.base);
    EXPECT_STREQ(e->FPath, path.c_str());
    EXPECT_STREQ(Ws().docs().Path().c_str(), path.c_str());
    EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - " + path);
    EXPECT_STREQ(e->label(), c.name);
    EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
    EXPECT_EQ(e->GetFlag(16), 0);
    EXPECT_EQ(e->style_buffer() == ActiveStyles(), c.attached);
    // One letter for each of the 8 bytes of "mov a,b" and its newline: J three times for "mov", H
    // for "a" and "b", A for the space, the comma and the newline. Without highlighting the
    // letters are all A, but they are still there.
    EXPECT_EQ(Styles(), c.highlight ? "JJJAHAHA" : "AAAAAAAA");
  }
  EXPECT_TRUE(dialogs.Texts("message").empty());
  for (const ShownDialog& d : dialogs.shown) {
    EXPECT_EQ(d.kind, "file");
    EXPECT_EQ(d.text, "Datei oeffnen");
    EXPECT_EQ(d.extra, "open");
  }
}

TEST_F(FileCommands, OpenCancelledChangesNothing) {
  cb_Oeffnen(nullptr, nullptr);  // no file queued: the chooser is cancelled
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Leider nicht!"});
  EXPECT_EQ(Tabs()->children(), 0);
  EXPECT_EQ(Active(), nullptr);
}

TEST_F(FileCommands, OpenRefusesPathTooLongAndFileWithNulBytes) {
  // The file doesn't exist either, yet the message speaks of the length: that check has to come
  // before the file is looked for.
  std::string longpath = "/" + std::string(300, 'x') + ".c";
  Open(longpath);
  std::string nul = tmp / "bin.asm";
  // The length 5 is passed because a string built from the literal alone would end at the NUL
  // byte.
  WriteFile(nul, std::string("ab\0cd", 5));
  Open(nul);
  EXPECT_EQ(dialogs.Texts("message"),
            (std::vector<std::string>{"Pfad zu lang:\n" + longpath,
                                      "Datei --" + nul + "-- enthält Nullbytes und wird nicht geöffnet."}));
  // A refused file must not leave an empty tab behind.
  EXPECT_EQ(Tabs()->children(), 0);
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - ");
}

TEST_F(FileCommands, NewStartsEmptyUnnamedBesideActiveDocument) {
  WriteFile(tmp / "x.c", "int main;\n");
  MyEdi* x = Open(tmp / "x.c");
  Type("/* unsaved */");
  // These two checks make sure there is something to reset: the new document must start unticked
  // and black although its neighbour is highlighted and modified.
  ASSERT_TRUE(SyntaxTicked());
  ASSERT_EQ(Tabs()->labelcolor(), FL_RED);

  cb_Neu(nullptr, nullptr);
  MyEdi* n = Active();
  ASSERT_NE(n, x);
  EXPECT_EQ(Text(), "");
  // The new document takes the folder of the active one. The path is only a placeholder until a
  // name is chosen, which is why the base name stays empty.
  EXPECT_STREQ(n->FPath, (tmp / "neu.txt").c_str());
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - " + tmp / "neu.txt");
  EXPECT_STREQ(n->label(), "neu.txt");
  EXPECT_STREQ(n->FName, "");
  EXPECT_EQ(n->GetFlag(3), 0);
  EXPECT_EQ(n->GetFlag(4), 0);
  EXPECT_EQ(n->GetFlag(16), 0);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
  EXPECT_FALSE(SyntaxTicked());
  // The neighbour's unsaved comment must not reach the disk just because another document is
  // started.
  EXPECT_EQ(ReadFile(tmp / "x.c"), "int main;\n");
  EXPECT_EQ(Fl::focus(), n) << "typing must go on in the new document";

  // Typing keeps the style buffer as long as the text.
  Type("mov a,b\nnop");
  // Highlighting is off for this document, but the style buffer is kept in step all the same;
  // otherwise switching it on later would start from wrong positions.
  EXPECT_EQ(Styles().size(), Text().size());
}

TEST_F(FileCommands, NewBeforeAnyDocumentIsInStartDirectory) {
  char cwd[256];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  cb_Neu(nullptr, nullptr);
  // With no active document to take a folder from, the current directory of the process is used.
  EXPECT_STREQ(Active()->FPath, (std::string(cwd) + "/neu.txt").c_str());
  EXPECT_EQ(Text(), "");
}

TEST_F(FileCommands, SaveOfNewDocumentAsksForNameAndNeverReplacesUnasked) {
  // A file already has the placeholder's name, so a save that took the placeholder path as a real
  // one would destroy its contents.
  WriteFile(tmp / "neu.txt", "precious\n");
  WriteFile(tmp / "x.asm", "nop\n");
  Open(tmp / "x.asm");
  cb_Neu(nullptr, nullptr);
  MyEdi* n = Active();
  Type("mov a,#1\n");

  // Cancelled chooser: nothing written, still modified.
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "neu.txt"), "precious\n");
  EXPECT_EQ(n->GetFlag(16), 1);
  ASSERT_EQ(dialogs.shown.back().kind, "message");
  EXPECT_EQ(dialogs.shown.back().text, "Leider nicht!");

  // The chosen name decides the kind as it does when opening: .a51 gives kind 1 and switches
  // highlighting on for text that was typed without it.
  dialogs.files.push_back(tmp / "prog.a51");
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "prog.a51"), "mov a,#1\n");
  EXPECT_EQ(ReadFile(tmp / "neu.txt"), "precious\n");
  EXPECT_EQ(n->GetFlag(16), 0);
  EXPECT_STREQ(n->FName, "prog");
  EXPECT_EQ(n->GetFlag(3), 1);
  EXPECT_TRUE(SyntaxTicked());
  // Nine letters for "mov a,#1" and its newline: JJJ for "mov", A, H for "a", A for the comma, KK
  // for "#1", and A for the newline.
  EXPECT_EQ(Styles(), "JJJAHAKKA");

  // Named now: Save writes without asking.
  size_t asked = dialogs.Texts("file").size();
  Type("nop\n");
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("file").size(), asked);
  EXPECT_EQ(ReadFile(tmp / "prog.a51"), "mov a,#1\nnop\n");
}

TEST_F(FileCommands, SaveWritesAndClearsModified) {
  WriteFile(tmp / "a.c", "int a;\n");
  MyEdi* e = Open(tmp / "a.c");
  Active()->insert_position(ActiveText()->length());
  Type("int b;\n");
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "a.c"), "int a;\nint b;\n");
  EXPECT_EQ(e->GetFlag(16), 0);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
  EXPECT_TRUE(dialogs.shown.size() == 1);  // only the open chooser
  // Moving the cursor does not make it red again; the next change does.
  Active()->insert_position(0);
  ActiveText()->select(0, 2);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
  Type("x");
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
}

TEST_F(FileCommands, FailedWriteIsReportedAndKeepsDocumentModified) {
  // root may write read-only files; a file of the read-only /proc fails for everyone.
  bool root = geteuid() == 0;
  // prepare runs after the file has been opened and edited, because these paths would not open in
  // the state it leaves them in, apart from the read-only file. Each row makes the write fail for
  // a different reason, but the user must see the same alert and keep the same text.
  struct Case {
    const char* what;
    std::string path;
    void (*prepare)(const std::string&);
  } cases[] = {
      {"read-only file", root ? std::string("/proc/version") : tmp / "ro.asm",
       [](const std::string& p) { chmod(p.c_str(), 0444); }},
      {"missing folder", tmp / "gone/x.asm", [](const std::string& p) {
         unlink(p.c_str());
         rmdir(p.substr(0, p.rfind('/')).c_str());
       }},
      {"a directory as the path", tmp / "dir.asm", [](const std::string& p) {
         unlink(p.c_str());
         mkdir(p.c_str(), 0700);
       }},
      // Opening a FIFO for writing would wait for a reader for ever.
      {"a FIFO as the path", tmp / "fifo.asm", [](const std::string& p) {
         unlink(p.c_str());
         mkfifo(p.c_str(), 0600);
       }},
  };
  alarm(60);  // a save that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A path under /proc belongs to the system, so it is neither created here nor prepared below;
    // it fails to be written as it stands.
    if (c.path.compare(0, 6, "/proc/") != 0) {
      mkdir(c.path.substr(0, c.path.rfind('/')).c_str(), 0700);
      WriteFile(c.path, "nop\n");
    }
    MyEdi* e = Open(c.path);
    // Remembered instead of spelled out, because the text of /proc/version differs between
    // machines.
    std::string before = Text();
    Active()->insert_position(0);
    Type("mov a,b\n");
    if (c.path.compare(0, 6, "/proc/") != 0) c.prepare(c.path);
    dialogs.shown.clear();
    dialogs.choices = {1};  // "Ja" when asked whether to save over the changed file
    cb_Speichern(nullptr, nullptr);
    EXPECT_EQ(dialogs.Texts("alert"),
              std::vector<std::string>{"Datei --" + c.path + "-- konnte nicht gespeichert werden!"});
    // After a failed write the document must still count as modified, or it could be closed
    // without a question and the edit lost.
    EXPECT_EQ(e->GetFlag(16), 1);
    EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
    EXPECT_EQ(Text(), "mov a,b\n" + before);
  }
}

TEST_F(FileCommands, FullDiskIsReported) {
  // The device is not present on every system, and without it there is no simple way to make a
  // write fail for lack of space.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // /dev/full accepts the open and fails the write.
  dialogs.files.push_back("/dev/full");
  cb_Neu(nullptr, nullptr);
  Type("nop\n");
  cb_Speichern1(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Datei --/dev/full-- konnte nicht gespeichert werden!"});
  EXPECT_EQ(Active()->GetFlag(16), 1);
  // The new name is taken over only after a successful write. The document stays unnamed here, so
  // a later Save asks for a name again and doesn't go to the failed path.
  EXPECT_TRUE(Active()->bUnnamed);
  EXPECT_STREQ(Active()->FPath, Ws().docs().Path().c_str());
}

TEST_F(FileCommands, SaveThatFailsPartWayLeavesTheOldBytes) {
  // 40,000 bytes on disk, 40,000 characters typed, and room for 60,000: the write of
  // the new text fails part-way.
  std::string old;
  for (int i = 0; old.size() < 40000; ++i) old += "; alte Zeile " + std::to_string(i) + "\n";
  // The loop stops at the first line that reaches 40,000 bytes, so the text is cut to the exact
  // size. With the typed text the save needs 80,000 bytes, 20,000 more than the limit, while the
  // old contents alone fit under it.
  old.resize(40000);
  const std::string typed(40000, 'x');
  const bool root = geteuid() == 0;
  // in_place follows from the other fields. Renaming a new file over a hard-linked one would leave
  // the second name on the old bytes, and a folder that can't be written can't take a new file.
  // With a symbolic link the rename happens at the target, so the link itself is kept.
  struct Case {
    const char* what;
    const char* open;    // the path opened and saved, below the case's folder
    const char* real;    // the file that holds the bytes
    char link;           // a second name for it: 'h' a hard link, 's' a symbolic link
    bool ro_folder;      // the folder may not be written (root may write it all the same)
    bool in_place;       // written in place rather than renamed over
  } cases[] = {
      {"plain file: new file renamed over it", "prog.asm", "prog.asm", 0, false, false},
      {"second hard link: in place", "prog.asm", "prog.asm", 'h', false, true},
      {"symbolic link: its target is written", "prog.asm", "store/prog.asm", 's', false, false},
      {"folder not writable: in place", "prog.asm", "prog.asm", 0, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ro_folder && root) continue;  // root writes every folder: nothing to show
    // Each case works in a folder of its own, so links and permissions left by one can't affect
    // the next.
    std::string dir = tmp / std::to_string(n++);
    mkdir(dir.c_str(), 0700);
    mkdir((dir + "/store").c_str(), 0700);
    std::string path = dir + "/" + c.open, real = dir + "/" + c.real, other = dir + "/other.asm";
    WriteFile(real, old);
    // A mode chosen on purpose, so that a new file put in place of the old one shows whether the
    // mode was carried over.
    chmod(real.c_str(), 0640);
    if (c.link == 'h') {
      ASSERT_EQ(link(real.c_str(), other.c_str()), 0);
    }
    if (c.link == 's') {
      // The target is relative and is resolved from the link's own folder, which leads to
      // store/prog.asm below it.
      ASSERT_EQ(symlink(c.real, path.c_str()), 0);
    }
    // The inode number tells the two ways of saving apart: writing in place keeps it, renaming a
    // new file over the old one changes it.
    const ino_t ino = StatOf(real).st_ino;

    MyEdi* e = Open(path);
    ASSERT_EQ(Text(), old);
    Active()->insert_position(0);
    Type(typed.c_str());
    // Taken away only after the file was opened and the link made; from here on no entry can be
    // added to or removed from the folder.
    if (c.ro_folder) chmod(dir.c_str(), 0500);
    // Taken just before the save, so any temporary file that outlives it shows up as a difference.
    const std::set<std::string> names = NamesIn(dir), store_names = NamesIn(dir + "/store");
    dialogs.shown.clear();
    {
      // The limit lasts for this block only. It must be gone before the second save, which writes
      // the full 80,000 bytes.
      FileSizeLimit limit(60000);
      cb_Speichern(nullptr, nullptr);
    }
    EXPECT_EQ(dialogs.Texts("alert"),
              std::vector<std::string>{"Datei --" + path + "-- konnte nicht gespeichert werden!"});
    EXPECT_EQ(dialogs.shown.size(), 1u) << "no question before the alert";
    // Compared inside EXPECT_TRUE so that a failure prints a size and not two texts of 40,000
    // bytes.
    EXPECT_TRUE(ReadFile(real) == old) << "old bytes changed, now " << ReadFile(real).size() << " bytes";
    if (c.link == 'h') {
      EXPECT_TRUE(ReadFile(other) == old);
    }
    EXPECT_EQ(NamesIn(dir), names) << "a file was left behind";
    EXPECT_EQ(NamesIn(dir + "/store"), store_names) << "a file was left behind";
    EXPECT_EQ(e->GetFlag(16), 1);
    EXPECT_EQ(Tabs()->labelcolor(), FL_RED);

    // Without the limit it is saved, under the same names, with the same mode.
    dialogs.shown.clear();
    // The failed save must leave the record of the file's state usable. If it did not, the editor
    // would take its own attempt for a change from outside and ask first. The message reads
    // shown[0] only when the check fails, and then there is an entry.
    cb_Speichern(nullptr, nullptr);
    EXPECT_TRUE(dialogs.shown.empty()) << "the failed save made the file look changed: " << dialogs.shown[0].text;
    EXPECT_EQ(e->GetFlag(16), 0);
    EXPECT_TRUE(ReadFile(real) == typed + old);
    EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
    // Both sides are truth values: the inode must be the same exactly when the row expects writing
    // in place.
    EXPECT_EQ(StatOf(real).st_ino == ino, c.in_place);
    if (c.link == 'h') {
      // Both names must still lead to one file; a save by renaming would give two files with a
      // link count of 1 each.
      EXPECT_EQ(StatOf(other).st_ino, StatOf(real).st_ino);
      EXPECT_EQ(StatOf(real).st_nlink, 2u);
    }
    if (c.link == 's') {
      EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
    }
    EXPECT_EQ(NamesIn(dir), names);
    EXPECT_EQ(NamesIn(dir + "/store"), store_names);

    // A shorter text leaves nothing of the longer one behind.
    ActiveText()->text("kurz\n");
    cb_Speichern(nullptr, nullptr);
    EXPECT_EQ(ReadFile(real), "kurz\n");
    EXPECT_TRUE(dialogs.Texts("alert").empty());
    // Write permission is given back so that the temporary folder can be emptied.
    chmod(dir.c_str(), 0700);
  }
}

TEST_F(FileCommands, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
  // Each change keeps what another check would notice where it can, so that one check
  // alone must see it.
  struct Case {
    const char* what;
    // was is the file's state just before the change. A row uses it to put back the old time, so
    // that size, time or inode is left as the one thing that differs.
    void (*change)(const std::string& path, const struct stat& was);
    const char* left;  // what the other program left on disk; null: no file
  } cases[] = {
      {"rewritten in place within the same second",
       [](const std::string& p, const struct stat& was) {
         WriteFile(p, "mov a,c\n");
         timespec t = was.st_mtim;
         // One nanosecond later, wrapping from 999,999,999 to 0 so that the field stays in range.
         // Size and inode are unchanged, so a comparison in whole seconds would miss this.
         t.tv_nsec = (t.tv_nsec + 1) % 1000000000;
         SetMtime(p, t);
       },
       "mov a,c\n"},
      {"grown, with the old time",
       [](const std::string& p, const struct stat& was) {
         WriteFile(p, "mov a,b\nnop\n");
         SetMtime(p, was.st_mtim);
       },
       "mov a,b\nnop\n"},
      {"replaced by another file of the same size and time",
       [](const std::string& p, const struct stat& was) {
         WriteFile(p + ".neu", "mov a,d\n");
         SetMtime(p + ".neu", was.st_mtim);
         // The rename gives the path a new inode while the 8 bytes of size and the time stay as
         // they were.
         rename((p + ".neu").c_str(), p.c_str());
       },
       "mov a,d\n"},
      {"deleted", [](const std::string& p, const struct stat&) { unlink(p.c_str()); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tmp / "x.asm";
    WriteFile(path, "mov a,b\n");
    MyEdi* e = Open(path);
    Type("; mein\n");
    // The state is read as an argument, so before the change happens.
    c.change(path, StatOf(path));

    // "Nein": nothing is written, the document stays modified.
    dialogs.shown.clear();
    // Answers are button numbers counted from 0 in the order "Nein|Ja".
    dialogs.choices = {0};
    cb_Speichern(nullptr, nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "choice");
    EXPECT_EQ(dialogs.shown[0].text, "Datei --" + path + "-- wurde außerhalb des Editors geändert. Trotzdem speichern?");
    EXPECT_EQ(dialogs.shown[0].extra, "Nein|Ja");
    // After "Nein" a deleted file must stay deleted, and a changed one must keep what the other
    // program wrote.
    EXPECT_EQ(FileExists(path), c.left != nullptr);
    if (c.left) {
      EXPECT_EQ(ReadFile(path), c.left);
    }
    EXPECT_EQ(e->GetFlag(16), 1);
    EXPECT_EQ(Tabs()->labelcolor(), FL_RED);

    // "Ja" writes it; from then on the file is the document's again and Save asks no more.
    dialogs.choices = {1};
    cb_Speichern(nullptr, nullptr);
    // The save replaces what the other program left; its changes are not merged into the text.
    EXPECT_EQ(ReadFile(path), "; mein\nmov a,b\n");
    EXPECT_EQ(e->GetFlag(16), 0);
    Type("nop\n");
    dialogs.shown.clear();
    cb_Speichern(nullptr, nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
    // The cursor was left behind "; mein" and its newline, so "nop" lands between the two lines.
    EXPECT_EQ(ReadFile(path), "; mein\nnop\nmov a,b\n");
  }
}

TEST_F(FileCommands, SaveAsAsksBeforeReplacingAnExistingFile) {
  WriteFile(tmp / "y.asm", "behalten\n");
  WriteFile(tmp / "x.asm", "nop\n");
  MyEdi* e = Open(tmp / "x.asm");
  Type("mov ");

  // Declined: the chooser counts as cancelled, nothing is written or renamed.
  dialogs.shown.clear();
  dialogs.files.push_back(tmp / "y.asm");
  cb_Speichern1(nullptr, nullptr);
  // The chooser, the question whether to replace, and the message for a cancelled chooser. No
  // answer was queued for the question, which counts as a no.
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].extra, "save+confirm");
  EXPECT_EQ(dialogs.shown[1].kind, "replace");
  EXPECT_EQ(dialogs.shown[1].text, tmp / "y.asm");
  EXPECT_EQ(dialogs.shown[2].text, "Leider nicht!");
  EXPECT_EQ(ReadFile(tmp / "y.asm"), "behalten\n");
  // The path must not move to the declined name, or the next plain Save would overwrite the file
  // that was to be kept.
  EXPECT_STREQ(e->FPath, (tmp / "x.asm").c_str());
  EXPECT_EQ(e->GetFlag(16), 1);

  // Accepted: written under the new name.
  dialogs.files.push_back(tmp / "y.asm");
  dialogs.replace.push_back(true);
  cb_Speichern1(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "y.asm"), "mov nop\n");
  EXPECT_STREQ(e->FPath, (tmp / "y.asm").c_str());
  EXPECT_EQ(e->GetFlag(16), 0);

  // A new file: nothing to ask.
  dialogs.shown.clear();
  dialogs.files.push_back(tmp / "z.asm");
  cb_Speichern1(nullptr, nullptr);
  EXPECT_TRUE(dialogs.Texts("replace").empty());
  EXPECT_EQ(ReadFile(tmp / "z.asm"), "mov nop\n");
}

TEST_F(FileCommands, OpenRefusesAnythingButARegularFileReadWhole) {
  const bool root = geteuid() == 0;
  WriteFile(tmp / "a.asm", "nop\n");
  MyEdi* a = Open(tmp / "a.asm");
  // Kept as a copy, because the label pointer need not stay valid when the title is set again.
  const std::string title = Win()->label();
  std::string sparse = tmp / "huge.asm";
  {
    // Larger than the text buffer can address; sparse, so it costs no disk space.
    int fd = open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 3 GiB, which is more than an int can count. The cast comes before the shift, as 3 shifted by
    // 30 doesn't fit into an int either.
    ASSERT_EQ(ftruncate(fd, (off_t(3) << 30)), 0);
    close(fd);
  }
  WriteFile(tmp / "secret.asm", "geheim\n");
  // Writable but not readable, so that the file exists and is an ordinary one, and reading is what
  // fails.
  chmod((tmp / "secret.asm").c_str(), 0200);
  mkdir((tmp / "dir.asm").c_str(), 0700);
  mkfifo((tmp / "fifo.asm").c_str(), 0600);
  // Each reason has its own message. A missing file and a missing folder give the same one, and
  // /dev/null counts as not ordinary like the FIFO, although reading it would succeed.
  struct Case {
    std::string path;
    std::string message;
    bool root_reads;  // root may read it all the same: nothing to show as root
  } cases[] = {
      {tmp / "gone.asm", "Datei --" + tmp / "gone.asm" + "-- gibt es nicht.", false},
      {tmp / "gone/x.asm", "Datei --" + tmp / "gone/x.asm" + "-- gibt es nicht.", false},
      {tmp / "dir.asm", "--" + tmp / "dir.asm" + "-- ist ein Ordner und wird nicht geöffnet.", false},
      {tmp / "fifo.asm", "--" + tmp / "fifo.asm" + "-- ist keine gewöhnliche Datei und wird nicht geöffnet.", false},
      {"/dev/null", "--/dev/null-- ist keine gewöhnliche Datei und wird nicht geöffnet.", false},
      {sparse, "Datei --" + sparse + "-- ist zu groß und wird nicht geöffnet.", false},
      {tmp / "secret.asm", "Datei --" + tmp / "secret.asm" + "-- ist nicht lesbar und wird nicht geöffnet.", true},
  };
  alarm(60);  // an open that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.root_reads && root) continue;
    dialogs.shown.clear();
    Open(c.path);
    EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{c.message});
    // A refusal must leave everything as it was: one tab, the same active document, path and
    // title.
    EXPECT_EQ(Tabs()->children(), 1);
    EXPECT_EQ(Active(), a);
    EXPECT_STREQ(Ws().docs().Path().c_str(), (tmp / "a.asm").c_str());
    EXPECT_EQ(Win()->label(), title);
  }
  // Cancels the alarm; a pending one would end the whole test process during some later test.
  alarm(0);
}

TEST(TextFileLimit, TextLongerThanTheLimitAfterConversionIsRefused) {
  TempDir tmp;
  // The limit applies to the text as UTF-8, not to the bytes in the file. 60 bytes of Latin-1 pass
  // with a limit of 120 and fail with 119, since each becomes two bytes; 40 euro signs behave the
  // same with three bytes each.
  struct Case {
    const char* what;
    std::string bytes;
    size_t limit;
    ReadResult result;
    size_t length;  // of the text read
  } cases[] = {
      {"UTF-8 at the limit", std::string(100, 'a'), 100, READ_OK, 100},
      {"UTF-8 one byte over", std::string(101, 'a'), 100, READ_TOO_LARGE, 0},
      // 60 Latin-1 umlauts take 120 bytes as UTF-8, 40 euro signs as well.
      {"umlauts at the limit", std::string(60, '\xE4'), 120, READ_OK, 120},
      {"umlauts over the limit after conversion", std::string(60, '\xE4'), 119, READ_TOO_LARGE, 0},
      {"euro signs at the limit", std::string(40, '\x80'), 120, READ_OK, 120},
      {"euro signs over the limit after conversion", std::string(40, '\x80'), 119, READ_TOO_LARGE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(tmp / "f.asm", c.bytes);
    TextFile f;
    EXPECT_EQ(ReadTextFile((tmp / "f.asm").c_str(), f, c.limit), c.result);
    EXPECT_EQ(f.length, c.length);
    // When there is data, the block is larger than the text by at least one byte, also when the
    // text is exactly at the limit.
    EXPECT_TRUE(f.capacity > f.length || !f.data);
  }
}

TEST_F(FileCommands, SaveAsFollowsNewNameAndStylesEachChangeOnce) {
  WriteFile(tmp / "x.c", "int x;\n");
  MyEdi* e = Open(tmp / "x.c");
  Type("mov ");
  dialogs.files.push_back(tmp / "y.asm");
  cb_Speichern1(nullptr, nullptr);
  // The old file keeps its old contents: the edit goes to the new name only.
  EXPECT_EQ(ReadFile(tmp / "x.c"), "int x;\n");
  EXPECT_EQ(ReadFile(tmp / "y.asm"), "mov int x;\n");
  EXPECT_STREQ(e->FPath, (tmp / "y.asm").c_str());
  EXPECT_STREQ(e->label(), "y.asm");
  EXPECT_STREQ(e->FName, "y");
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - " + tmp / "y.asm");
  EXPECT_STREQ(Ws().docs().Path().c_str(), (tmp / "y.asm").c_str());
  // The kind changes from 2 to 1 because it follows the new extension, not the one the file was
  // opened with.
  EXPECT_EQ(e->GetFlag(3), 1);
  EXPECT_EQ(e->GetFlag(4), 1);
  EXPECT_EQ(e->GetFlag(16), 0);
  EXPECT_TRUE(SyntaxTicked());
  EXPECT_EQ(dialogs.shown.back().text, "Datei speichern");
  EXPECT_EQ(dialogs.shown.back().extra, "save+confirm");

  // A second save as does not make edits reach the style upkeep twice: a doubled
  // update would insert two letters per typed byte.
  dialogs.files.push_back(tmp / "z.asm");
  cb_Speichern1(nullptr, nullptr);
  Active()->insert_position(0);
  Type("nop\n");
  EXPECT_EQ(Styles().size(), Text().size());
  EXPECT_EQ(Styles().substr(0, 4), "JJJA");
}

TEST_F(FileCommands, SaveAsWithoutExtensionKeepsKindAndMarkShowsHighlighting) {
  WriteFile(tmp / "x.asm", "mov a,b\n");
  MyEdi* e = Open(tmp / "x.asm");
  dialogs.files.push_back(tmp / "Makefile");
  cb_Speichern1(nullptr, nullptr);
  // Opening a Makefile gives kind 0 without highlighting, but here a name without an extension
  // says nothing new, so the document keeps what it had.
  EXPECT_EQ(e->GetFlag(3), 1);
  EXPECT_EQ(e->GetFlag(4), 1);
  EXPECT_TRUE(SyntaxTicked());
  EXPECT_STREQ(e->FName, "Makefile");
  EXPECT_EQ(Styles(), "JJJAHAHA");
}

TEST_F(FileCommands, SaveAsCancelledOrTooLongChangesNothing) {
  WriteFile(tmp / "x.asm", "nop\n");
  MyEdi* e = Open(tmp / "x.asm");
  Type("x");
  cb_Speichern1(nullptr, nullptr);
  // The first attempt had no file queued and was cancelled; this one gets a name but is refused
  // for its length. Neither may change the path or clear the flag.
  std::string longpath = tmp.path() + "/" + std::string(300, 'y') + ".asm";
  dialogs.files.push_back(longpath);
  cb_Speichern1(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("message"),
            (std::vector<std::string>{"Leider nicht!", "Pfad zu lang:\n" + longpath}));
  EXPECT_STREQ(e->FPath, (tmp / "x.asm").c_str());
  EXPECT_EQ(e->GetFlag(16), 1);
}

TEST_F(FileCommands, CommandsWithoutDocument) {
  cb_Speichern(nullptr, nullptr);
  cb_Speichern1(nullptr, nullptr);
  // Without a document both save commands return silently. Close is different: it shows the
  // message for the last tab.
  EXPECT_TRUE(dialogs.shown.empty());
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Letzter Tab darf nicht gelöscht werden."});
  EXPECT_EQ(dialogs.Texts("choice").size(), 0u);
}

TEST_F(FileCommands, CloseFirstMiddleLastTab) {
  // Closing moves on to the tab on the right, and only the last one falls back to the left.
  // active_after counts the original tabs, because the positions shift once one is gone.
  struct Case {
    const char* what;
    int close;        // index of the tab to close
    int active_after; // index (among the original tabs) that becomes active
  } cases[] = {
      {"first: the next one", 0, 1},
      {"middle: the next one", 1, 2},
      {"last: the one before", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetApp();  // fresh tabs for every case
    MyEdi* tabs[3];
    const char* names[3] = {"a.asm", "b.h", "c.c"};
    for (int i = 0; i < 3; ++i) {
      WriteFile(tmp / names[i], "nop\n");
      tabs[i] = Open(tmp / names[i]);
    }
    tabs[2]->SetFlag(16, 0);
    // The flag is set by hand, so the document counts as modified although its text is the same as
    // on disk.
    tabs[1]->SetFlag(16, 1);  // b.h modified, answered with "Nein" when closed
    Tabs()->value(tabs[c.close]);
    MainWindow::cb_tbs(Tabs(), nullptr);
    dialogs.shown.clear();
    // Queued only for the modified tab: the others must close without asking, so an answer would
    // be left over.
    if (c.close == 1) dialogs.choices.push_back(2);  // "Nein"
    cb_Schl(nullptr, nullptr);
    EXPECT_EQ(Tabs()->children(), 2);
    MyEdi* want = tabs[c.active_after];
    EXPECT_EQ(Active(), want);
    EXPECT_EQ(Tabs()->value(), want);
    EXPECT_EQ(ActiveText(), want->buffer());
    EXPECT_EQ(ActiveStyles(), want->GetStilbuf());
    EXPECT_STREQ(Ws().docs().Path().c_str(), want->FPath);
    EXPECT_EQ(std::string(Win()->label()), std::string("Quarzwerk - ") + want->FPath);
    // The menu tick follows the document that becomes active. After the first tab is closed that
    // is b.h, which has no highlighting and is modified, so the tick goes and the label turns red.
    EXPECT_EQ(SyntaxTicked(), want->GetFlag(4) == 1);
    EXPECT_EQ(Tabs()->labelcolor(), want->GetFlag(16) ? FL_RED : FL_BLACK);
    EXPECT_EQ(dialogs.Texts("choice").size(), c.close == 1 ? 1u : 0u);
    EXPECT_EQ(ReadFile(tmp / "b.h"), "nop\n");
  }
}

TEST_F(FileCommands, ClosePromptAnswers) {
  WriteFile(tmp / "a.asm", "nop\n");
  WriteFile(tmp / "b.asm", "nop\n");
  Open(tmp / "a.asm");
  MyEdi* b = Open(tmp / "b.asm");
  Type("mov ");

  // "Ja" writes, then the tab goes.
  dialogs.choices.push_back(1);
  cb_Schl(nullptr, nullptr);
  // Two choosers from opening the files, then the question. The answers are numbered 0, 1 and 2 in
  // the order of "Abbrechen|Ja|Nein".
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[2].kind, "choice");
  EXPECT_EQ(dialogs.shown[2].text, tmp / "b.asm" + "\n\nDatei geändert! Jetzt speichern?");
  EXPECT_EQ(dialogs.shown[2].extra, "Abbrechen|Ja|Nein");
  EXPECT_EQ(ReadFile(tmp / "b.asm"), "mov nop\n");
  EXPECT_EQ(Tabs()->children(), 1);
  EXPECT_NE(Active(), b);

  // "Ja" on the only tab: written, flag cleared, last-tab message, tab stays.
  Type("x");
  dialogs.shown.clear();
  dialogs.choices.push_back(1);
  // The question about saving comes before the check for the last tab, so the text is written even
  // though the tab then stays.
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "a.asm"), "xnop\n");
  EXPECT_EQ(Active()->GetFlag(16), 0);
  EXPECT_EQ(Tabs()->labelcolor(), FL_BLACK);
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Letzter Tab darf nicht gelöscht werden."});
  EXPECT_EQ(Tabs()->children(), 1);

  // "Abbrechen" (also Escape and the dialog's close box, answer 0): nothing written,
  // the tab and its edit stay.
  MyEdi* again = Open(tmp / "b.asm");
  Type("zzz");
  dialogs.choices.push_back(0);
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "b.asm"), "mov nop\n");
  EXPECT_EQ(Tabs()->children(), 2);
  EXPECT_EQ(Active(), again);
  // The edit is still in the buffer after "Abbrechen", and the file still has the text saved
  // earlier.
  EXPECT_EQ(Text(), "zzzmov nop\n");
  EXPECT_TRUE(Active()->GetFlag(16));

  // "Nein": the tab goes without a write.
  dialogs.choices.push_back(2);
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(ReadFile(tmp / "b.asm"), "mov nop\n");
  EXPECT_EQ(Tabs()->children(), 1);
}

TEST_F(FileCommands, CloseKeepsTabWhenWriteFailsOrNamingIsCancelled) {
  WriteFile(tmp / "a.asm", "nop\n");
  Open(tmp / "a.asm");
  cb_Neu(nullptr, nullptr);
  MyEdi* n = Active();
  Type("text");
  dialogs.choices.push_back(1);  // "Ja", then the chooser is cancelled
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(Tabs()->children(), 2);
  EXPECT_EQ(Active(), n);
  EXPECT_EQ(n->GetFlag(16), 1);

  dialogs.choices.push_back(1);
  // The document is still unnamed after the cancelled chooser, so "Ja" asks for a name again. This
  // time a name is given, but its folder is missing and the write fails. Both ways the tab must
  // stay, since it holds the only copy of the text.
  dialogs.files.push_back(tmp / "missing/dir/n.asm");
  cb_Schl(nullptr, nullptr);
  EXPECT_EQ(Tabs()->children(), 2);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Datei --" + tmp / "missing/dir/n.asm" + "-- konnte nicht gespeichert werden!"});
  EXPECT_EQ(Text(), "text");
}

TEST_F(FileCommands, RoundTripKeepsBytes) {
  // The file must come back byte for byte, whatever its encoding. Some literals are split because
  // a hex escape takes in every hex digit that follows: without the split the "f" of "fter" would
  // become part of it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8 umlauts", "; Schalter f\xC3\xBCr L\xC3\xBC" "fter\nmov a,#'\xC3\xA4'\n"},
      {"Latin-1 umlauts in a comment", "; Schalter f\xFCr L\xFC" "fter\n\tmov\ta,#1\r\n"},
      {"CP1252 quotes and euro", "db \"\x80 \x93x\x94\"\n"},
      {"every high byte", [] {
         std::string s;
         // The counter is an int, as an unsigned char could never reach 0x100 and the loop would
         // not end. The range includes bytes that CP1252 leaves undefined, such as 0x81; these
         // have to survive the way to UTF-8 and back too.
         for (int b = 0x80; b < 0x100; ++b) s += static_cast<char>(b);
         return s + "\n";
       }()},
      {"no newline at the end", "nop"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tmp / "rt.asm";
    WriteFile(path, c.bytes);
    // The copy from the previous row is removed so that Save as meets a free name and has nothing
    // to ask.
    unlink((tmp / "copy.asm").c_str());
    dialogs.shown.clear();
    MyEdi* e = Open(path);
    cb_Speichern(nullptr, nullptr);
    EXPECT_EQ(ReadFile(path), c.bytes);
    dialogs.files.push_back(tmp / "copy.asm");
    cb_Speichern1(nullptr, nullptr);
    // Save as to a new name must keep the encoding of the file that was opened.
    EXPECT_EQ(ReadFile(tmp / "copy.asm"), c.bytes);
    EXPECT_TRUE(dialogs.Texts("alert").empty());
    EXPECT_EQ(e->GetFlag(16), 0);
  }
}

TEST_F(FileCommands, Latin1FileShowsUmlautsAndRefusesUnwritableCharacter) {
  std::string path = tmp / "l1.asm";
  WriteFile(path, "; f\xFCr\n");
  MyEdi* e = Open(path);
  // The single byte FC becomes C3 BC, as the buffer holds UTF-8 whatever the file uses.
  EXPECT_EQ(Text(), "; f\xC3\xBCr\n");
  EXPECT_EQ(Styles().size(), Text().size());
  // An edit with a character Latin-1/CP1252 cannot hold.
  Active()->insert_position(0);
  Type("\xE2\x86\x92");  // RIGHTWARDS ARROW
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Zeichen in --" + path + "-- nicht darstellbar, Datei nicht gespeichert!"});
  EXPECT_EQ(e->GetFlag(16), 1);
  // The refusal has to come before anything is written, so the file still has its old bytes.
  EXPECT_EQ(ReadFile(path), "; f\xFCr\n");
  // An umlaut it can hold is written in the file's own encoding.
  ActiveText()->remove(0, 3);
  Type("\xC3\x96");
  cb_Speichern(nullptr, nullptr);
  EXPECT_EQ(ReadFile(path), "\xD6; f\xFCr\n");
}

TEST_F(FileCommands, QuitAsksForEveryModifiedDocumentThenExits) {
  WriteFile(tmp / "a.asm", "nop\n");
  WriteFile(tmp / "b.c", "int b;\n");
  WriteFile(tmp / "c.h", "\n");
  // Everything happens inside this function because EXPECT_EXIT runs it in a child process that
  // ends with the quit. The parent never has these documents, so afterwards only the files on disk
  // can be checked.
  auto quit = [&] {
    Open(tmp / "a.asm");
    Type("x");
    Open(tmp / "b.c");
    Open(tmp / "c.h");
    Type("y");
    // The answers go to the modified documents in tab order: "Ja" to a.asm, "Nein" to c.h. The
    // unmodified b.c takes none; if it asked, the "Nein" would go to it.
    dialogs.choices.push_back(1);  // "Ja"
    dialogs.choices.push_back(2);  // "Nein"
    cb_Beenden(nullptr, nullptr);
  };
  EXPECT_EXIT(quit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(tmp / "a.asm"), "xnop\n");
  EXPECT_EQ(ReadFile(tmp / "c.h"), "\n");
}

TEST_F(FileCommands, AbbrechenAtTheQuitPromptKeepsEverything) {
  WriteFile(tmp / "a.asm", "nop\n");
  WriteFile(tmp / "b.asm", "nop\n");
  Open(tmp / "a.asm");
  Type("x");
  Open(tmp / "b.asm");
  Type("y");
  // "Ja" for a.asm, then "Abbrechen" (answer 0: Escape, the close box) for b.asm.
  dialogs.choices = {1, 0};
  Tabs()->value(Tabs()->child(0));
  MainWindow::cb_tbs(Tabs(), nullptr);
  cb_Beenden(nullptr, nullptr);
  EXPECT_TRUE(Win()->shown());
  // Two choosers from opening and two questions, so the second question is entry 3.
  ASSERT_EQ(dialogs.shown.size(), 4u);
  EXPECT_EQ(dialogs.shown[3].extra, "Abbrechen|Ja|Nein");
  // Documents are saved as they are answered. Breaking off at the second one doesn't take back the
  // first.
  EXPECT_EQ(ReadFile(tmp / "a.asm"), "xnop\n");
  EXPECT_EQ(ReadFile(tmp / "b.asm"), "nop\n");
  EXPECT_EQ(Tabs()->children(), 2);
  MyEdi* b = static_cast<MyEdi*>(Tabs()->child(1));
  // The edit of the second document is still in its buffer and still marked as modified.
  EXPECT_EQ(BufText(b->buffer()), "ynop\n");
  EXPECT_TRUE(b->GetFlag(16));
}

TEST_F(FileCommands, QuitStaysWhenTextCouldNotBeSaved) {
  WriteFile(tmp / "a.asm", "nop\n");
  Open(tmp / "a.asm");
  Type("x");
  cb_Neu(nullptr, nullptr);
  Type("unnamed");
  // "Ja" for a.asm works; "Ja" for the new document, chooser cancelled: no quit.
  dialogs.choices = {1, 1};
  Tabs()->value(Tabs()->child(0));
  MainWindow::cb_tbs(Tabs(), nullptr);
  cb_Beenden(nullptr, nullptr);
  // A cancelled chooser counts as not saved, and then quitting would lose the text, so the window
  // must stay open.
  EXPECT_TRUE(Win()->shown());
  EXPECT_EQ(ReadFile(tmp / "a.asm"), "xnop\n");
  EXPECT_EQ(dialogs.Texts("choice").size(), 2u);
  // The document being named is shown while its chooser is open.
  EXPECT_EQ(Active()->buffer()->length(), 7);
  EXPECT_TRUE(Active()->GetFlag(16));
}

namespace {

// Drives the toolkit's own file chooser from inside its modal loop: types `path` and
// presses OK, then records the text of the question that follows and declines it.
struct ChooserScript {
  std::string path;
  // Set once the path has been entered. It keeps a later timer call from entering it again, and
  // tells the script that the next window without a file input is the question.
  bool typed = false;
  std::string question;
  bool declined = false;
};

// Looks at the widget itself first, then goes down through its children in order, and returns the
// first one that is a W or derived from it, or null.
template <class W>
W* FindChild(Fl_Widget* w) {
  if (W* hit = dynamic_cast<W*>(w)) return hit;
  if (Fl_Group* g = w->as_group())
    for (int i = 0; i < g->children(); ++i)
      if (W* hit = FindChild<W>(g->child(i))) return hit;
  return nullptr;
}

// The question window has several boxes, such as the one for the icon, so the longest label is
// taken to be the question. out carries the best one so far through the recursion and must start
// empty; of two equally long labels the first stays.
void LongestBoxLabel(Fl_Widget* w, std::string& out) {
  if (dynamic_cast<Fl_Box*>(w) && w->label() && strlen(w->label()) > out.size()) out = w->label();
  if (Fl_Group* g = w->as_group())
    for (int i = 0; i < g->children(); ++i) LongestBoxLabel(g->child(i), out);
}

// Searches depth first for a button with exactly this label. Labels may be null, so that is tested
// before the comparison.
Fl_Button* ButtonLabelled(Fl_Widget* w, const char* label) {
  Fl_Button* b = dynamic_cast<Fl_Button*>(w);
  if (b && b->label() && strcmp(b->label(), label) == 0) return b;
  if (Fl_Group* g = w->as_group())
    for (int i = 0; i < g->children(); ++i)
      if (Fl_Button* hit = ButtonLabelled(g->child(i), label)) return hit;
  return nullptr;
}

// A timer callback, because the chooser blocks its caller in a loop of its own and only timers and
// events still run. It works in two stages, one per window: enter the path and confirm it, then
// find the question and decline it. Where the expected window isn't there yet, it does nothing and
// tries again later.
void DriveChooser(void* v) {
  ChooserScript* s = static_cast<ChooserScript*>(v);
  for (Fl_Window* w = Fl::first_window(); w && !s->declined; w = Fl::next_window(w)) {
    if (w == Win() || !w->shown()) continue;
    Fl_File_Input* input = FindChild<Fl_File_Input>(w);
    // The file input is what identifies the chooser; the question window has none.
    if (input && !s->typed) {
      input->value(s->path.c_str());
      if (Fl_Return_Button* ok = FindChild<Fl_Return_Button>(w)) ok->do_callback();
      s->typed = true;
    } else if (!input && s->typed) {
      LongestBoxLabel(w, s->question);
      // Compared with the toolkit's own variable, so the search follows whatever text the cancel
      // button has been given.
      if (Fl_Button* no = ButtonLabelled(w, fl_cancel)) {
        no->do_callback();
        s->declined = true;
      }
    }
  }
  // A timeout fires once, so it is set again every 0.1 seconds until the question has been
  // declined.
  if (!s->declined) Fl::repeat_timeout(0.1, DriveChooser, v);
}

}  // namespace

TEST(SaveChooser, ToolkitsOwnChooserAsksBeforeReplacing) {
  StartApp();
  TempDir tmp;
  WriteFile(tmp / "y.asm", "behalten\n");
  // The program's real dialogs, with the toolkit's own chooser instead of GTK's.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  ChooserScript script;
  script.path = tmp / "y.asm";
  // Must be set before the call below, which doesn't return until the chooser and the question are
  // closed.
  Fl::add_timeout(0.2, DriveChooser, &script);
  std::string chosen;
  int r = dlg_choose_file("Datei speichern", DLG_SAVE_FILE | DLG_CONFIRM_REPLACE, chosen);
  // The script lives on this function's stack, so no timer may still point to it after the test
  // ends.
  Fl::remove_timeout(DriveChooser, &script);
  EXPECT_TRUE(script.typed);
  EXPECT_EQ(script.question, "Die Datei gibt es schon. Ersetzen?");
  // The result 1 is the same as for closing the chooser without a choice, so callers need no
  // separate case for a declined replacement.
  EXPECT_EQ(r, 1) << "declining must count as cancelled";
  EXPECT_EQ(ReadFile(tmp / "y.asm"), "behalten\n");
}
