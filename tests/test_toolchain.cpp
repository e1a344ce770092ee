// The tool-chain commands through their real handlers: compile with the real SDCC tools
// and run the images in the s51 simulator, make and make clean with a real makefile,
// download and shell through a real shell with the dialogs answered by the test. The
// tools run inside the event loop; each command is followed by pumping the loop until it
// has ended. Then the message pane: live output, one tool at a time, stopping, places.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include <chrono>
#include <functional>

#include "app/EdiTbar.h"
#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/msgpane.h"
#include "core/cmdline.h"
#include "commands/debug_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "support/s51.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// Calls a tool command and lets the event loop run until the tool has ended.
void RunTool(void (*command)(Fl_Widget*, void*)) {
  command(nullptr, nullptr);
  EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120)) << "the tool did not end";
  Fl::flush();
}

bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

// Each text occurs in `s`, each after the one before.
bool InOrder(const std::string& s, const std::vector<const char*>& texts) {
  size_t at = 0;
  for (const char* t : texts) {
    at = s.find(t, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

// Remembers, for every message shown, whether a given file existed at that moment.
struct WatchingDialogs : FakeDialogs {
  std::string watched;
  std::vector<bool> existed_at_message;
  void message(const char* text) override {
    existed_at_message.push_back(!watched.empty() && FileExists(watched));
    FakeDialogs::message(text);
  }
};

// The makefile that README.md shows, as a user would copy it from there: the indented
// block that holds the "clean:" rule.
std::string ReadmeMakefile() {
  std::vector<std::string> lines;
  {
    const std::string readme = ReadFile(std::string(QW_SOURCE_DIR) + "/README.md");
    size_t pos = 0;
    while (pos < readme.size()) {
      size_t end = readme.find('\n', pos);
      if (end == std::string::npos) end = readme.size();
      lines.push_back(readme.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  auto in_block = [&](size_t i) { return lines[i].empty() || lines[i].rfind("    ", 0) == 0; };
  size_t at = 0;
  while (at < lines.size() && lines[at] != "    clean:") ++at;
  if (at == lines.size()) return "";
  size_t first = at, last = at;
  while (first > 0 && in_block(first - 1)) --first;
  while (last + 1 < lines.size() && in_block(last + 1)) ++last;
  std::string mk;
  for (size_t i = first; i <= last; ++i) mk += (lines[i].empty() ? "" : lines[i].substr(4)) + "\n";
  return mk;
}

class Toolchain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    StartApp();
    full_path = getenv("PATH");
  }
  void TearDown() override { setenv("PATH", full_path.c_str(), 1); }

  // Sets PATH to a folder that holds the SDCC tools and make, all but `missing`.
  void PathWithout(const std::string& missing) {
    const std::string bin = tmp / ("without-" + missing);
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    for (const char* tool : {"sdcc", "sdcpp", "sdas8051", "sdld", "packihx", "make"}) {
      if (tool == missing) continue;
      const std::string real = Which(tool);
      ASSERT_FALSE(real.empty()) << tool;
      ASSERT_EQ(symlink(real.c_str(), (bin + "/" + tool).c_str()), 0) << tool;
    }
    setenv("PATH", bin.c_str(), 1);
  }

  std::string Which(const std::string& tool) const {
    size_t pos = 0;
    while (pos <= full_path.size()) {
      size_t end = full_path.find(':', pos);
      if (end == std::string::npos) end = full_path.size();
      const std::string cand = full_path.substr(pos, end - pos) + "/" + tool;
      if (access(cand.c_str(), X_OK) == 0) return cand;
      pos = end + 1;
    }
    return "";
  }

  // A folder below the temporary one; the default name holds a blank and a quote.
  std::string Folder(const std::string& name = "a b'c") {
    std::string d = tmp / name;
    EXPECT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    return d;
  }

  // A document for `path` with the base name and kind that Open would give it.
  // A path that names no file gets a new document under that path.
  MyEdi* Doc(const std::string& path, const std::string& base, int kind) {
    MyEdi* e = nullptr;
    if (FileExists(path)) {
      e = OpenTab(path);
    } else {
      cb_Neu(nullptr, nullptr);
      e = Active();
      strncpy(e->FPath, path.c_str(), sizeof e->FPath - 1);
      e->FPath[sizeof e->FPath - 1] = 0;
      e->bUnnamed = false;
      Ws().docs().Activate(e);
    }
    strncpy(e->FName, base.c_str(), sizeof e->FName - 1);
    e->FName[sizeof e->FName - 1] = 0;
    e->SetFlag(EF_KIND, kind);
    return e;
  }

  // Puts a stand-in download tool first on PATH: it writes its arguments one per line to
  // `zielfunk_log` and exits with the status in QW_ZIELFUNK_STATUS.
  void InstallZielfunk() {
    std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    zielfunk_log = tmp / "zielfunk.log";
    WriteFile(bin + "/Zielfunk",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$QW_ZIELFUNK_LOG\"\n"
              "exit \"${QW_ZIELFUNK_STATUS:-0}\"\n");
    ASSERT_EQ(chmod((bin + "/Zielfunk").c_str(), 0755), 0);
    setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);
    setenv("QW_ZIELFUNK_LOG", zielfunk_log.c_str(), 1);
  }

  TempDir tmp{"qw-toolchain"};
  WatchingDialogs dialogs;
  std::string zielfunk_log;
  std::string full_path;
};

}  // namespace

// The simulator check itself: images that do not drive the pin are told apart.
TEST_F(Toolchain, S51SeesNoToggleWhereThePinStands) {
  struct Case {
    const char* name;
    const char* image;
    bool ran;
    int words;
  } cases[] = {
      {"program that jumps to itself", ":0200000080FE80\n:00000001FF\n", true, 2},
      {"empty image", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hex = tmp / "image.hex";
    WriteFile(hex, c.image);
    S51Run run = RunInS51(hex);
    EXPECT_EQ(run.ran, c.ran) << run.output;
    EXPECT_EQ(run.words_loaded, c.words) << run.output;
    EXPECT_EQ(run.samples.empty(), !c.ran) << run.output;
    EXPECT_FALSE(run.Toggled());
  }
}

TEST_F(Toolchain, SourcesBecomeImagesThatRun) {
  struct Case {
    const char* name;
    const char* folder;
    const char* sample;  // in tests/data
    const char* file;    // name in the folder
    const char* base;
    int kind;
  } cases[] = {
      {"C source", "c a b'c", "blink.c", "blink.c", "blink", KIND_C},
      {"assembler source", "asm a b'c", "blink.asm", "blink.asm", "blink", KIND_ASM},
      {"C source, dotted names", "c v1.2 it's", "blink.c", "a.b.c", "a.b", KIND_C},
      {"assembler source, dotted names", "asm v1.2 it's", "blink.asm", "a.b.asm", "a.b", KIND_ASM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(c.folder);
    const std::string src = dir + "/" + c.file;
    const std::string base = dir + "/" + c.base;
    WriteFile(src, ReadFile(kData + c.sample));
    Doc(src, c.base, c.kind);
    dialogs.shown.clear();

    RunTool(cb_Uebersetzen);

    EXPECT_TRUE(dialogs.shown.empty()) << "the command reports nothing";
    ASSERT_TRUE(FileExists(base + ".hex"));
    EXPECT_TRUE(FileExists(base + ".err"));
    const std::string log = ReadFile(base + ".log");
    // The first step's output, then the linker's (assembler only), then the packer's report.
    std::vector<const char*> order = {"packihx: read"};
    if (c.kind == KIND_C) {
      order.insert(order.begin(), "sdcc: Calling preprocessor");
    } else {
      EXPECT_TRUE(FileExists(base + ".rel"));
      order.insert(order.begin(), "ASlink >> -i");
    }
    EXPECT_TRUE(InOrder(log, order)) << log;

    S51Run run = RunInS51(base + ".hex");
    EXPECT_TRUE(run.ran) << run.output;
    EXPECT_GT(run.words_loaded, 0) << run.output;
    EXPECT_TRUE(run.Toggled()) << "P1.0 should toggle; samples: " << run.samples.size();
  }
}

TEST_F(Toolchain, FailingFirstStepStillRunsTheLaterSteps) {
  struct Case {
    const char* name;
    const char* file;
    int kind;
    const char* err_text;                  // the first step's complaint in base.err
    std::vector<const char*> log_texts;    // in base.log, in this order
  } cases[] = {
      {"C source", "broken.c", KIND_C, "error 20: Undefined identifier",
       {"sdcc: Calling preprocessor"}},
      {"assembler source", "broken.asm", KIND_ASM, "Error:", {"removing", "ASlink >> -i"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string src = dir + "/" + c.file;
    WriteFile(src, ReadFile(kData + c.file));
    Doc(src, "broken", c.kind);
    dialogs.shown.clear();

    RunTool(cb_Uebersetzen);

    EXPECT_TRUE(dialogs.shown.empty());
    const std::string err = ReadFile(dir + "/broken.err");
    EXPECT_TRUE(Contains(err, c.err_text)) << err;
    const std::string log = ReadFile(dir + "/broken.log");
    EXPECT_TRUE(InOrder(log, c.log_texts)) << log;
    // Without an image there is nothing to pack: no empty HEX file that looks like one.
    EXPECT_FALSE(Contains(log, "packihx")) << log;
    EXPECT_FALSE(FileExists(dir + "/broken.ihx"));
    EXPECT_FALSE(FileExists(dir + "/broken.hex"));
  }
}

TEST_F(Toolchain, NoOlderImageOutlivesABuildAndMissingToolsAreNamed) {
  struct Case {
    const char* name;
    const char* file;     // the source in the folder; its base name is "blink"
    int kind;
    const char* second;   // what the source holds for the second build (tests/data)
    const char* missing;  // left off PATH for the second build, or ""
    std::vector<std::string> alerts;
    bool image;               // blink.ihx after the second build
    const char* err_text;     // in blink.err after the second build
    const char* log_text;     // in blink.log after the second build
  } cases[] = {
      {"C source that fails", "blink.c", KIND_C, "broken.c", "", {}, false,
       "error 20: Undefined identifier", "sdcc: Calling preprocessor"},
      {"assembler source that fails", "blink.asm", KIND_ASM, "broken.asm", "", {}, false,
       "Error:", "ASlink >> -i"},
      {"no compiler", "blink.c", KIND_C, "blink.c", "sdcc", {"Programm --sdcc-- nicht gefunden"},
       false, "sdcc: not found", ""},
      // The object of the first build is still there; nothing may link it.
      {"no assembler", "blink.asm", KIND_ASM, "blink.asm", "sdas8051",
       {"Programm --sdas8051-- nicht gefunden"}, false, "sdas8051: not found", ""},
      {"no linker", "blink.asm", KIND_ASM, "blink.asm", "sdld",
       {"Programm --sdld-- nicht gefunden"}, false, "", ""},
      {"no packer", "blink.c", KIND_C, "blink.c", "packihx",
       {"Programm --packihx-- nicht gefunden"}, true, "", "packihx: not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string src = dir + "/" + c.file;
    const std::string base = dir + "/blink";
    WriteFile(src, ReadFile(kData + c.file));
    Doc(src, "blink", c.kind);
    RunTool(cb_Uebersetzen);
    ASSERT_TRUE(FileExists(base + ".hex")) << "the first build makes an image";
    ASSERT_TRUE(FileExists(base + ".ihx"));

    WriteFile(src, ReadFile(kData + c.second));
    if (*c.missing) PathWithout(c.missing);
    dialogs.shown.clear();
    RunTool(cb_Uebersetzen);
    setenv("PATH", full_path.c_str(), 1);

    EXPECT_EQ(dialogs.Texts("alert"), c.alerts);
    EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(base + ".hex"));
    EXPECT_EQ(FileExists(base + ".ihx"), c.image);
    const std::string err = ReadFile(base + ".err"), log = ReadFile(base + ".log");
    EXPECT_TRUE(Contains(err, c.err_text)) << err;
    EXPECT_TRUE(Contains(log, c.log_text)) << log;
  }
}

TEST_F(Toolchain, OtherDocumentsAreNotCompiled) {
  struct Case {
    const char* name;
    const char* file;
    const char* base;
    int kind;
    bool unnamed;
  } cases[] = {
      {"header", "defs.h", "defs", KIND_HEADER, false},
      {"unknown extension", "notes.txt", "notes", KIND_NONE, false},
      {"no extension", "Makefile", "Makefile", KIND_NONE, false},
      {"New document", "Unbenannt", "", KIND_NONE, true},
      {"New document with a C kind", "Neu.c", "", KIND_C, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string path = dir + "/" + c.file;
    if (!c.unnamed) WriteFile(path, "int x;\n");
    const std::set<std::string> before = Listing(dir);
    MyEdi* e = Doc(path, c.base, c.kind);
    e->bUnnamed = c.unnamed;
    dialogs.shown.clear();
    if (c.unnamed) {
      // Saving first asks a new document for its name; cancelled, nothing runs.
      RunTool(cb_Uebersetzen);
      ASSERT_FALSE(dialogs.shown.empty());
      EXPECT_EQ(dialogs.shown[0].kind, "file");
      EXPECT_EQ(Listing(dir), before) << "nothing is written";
      dialogs.shown.clear();
      Ws().session().SetSaveBeforeBuild(false);
    }

    RunTool(cb_Uebersetzen);
    Ws().session().SetSaveBeforeBuild(true);

    EXPECT_EQ(dialogs.Texts("message"),
              std::vector<std::string>{"Datei --" + path + "-- kann nicht übersetzt werden"});
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Listing(dir), before) << "nothing is written";
  }
}

TEST_F(Toolchain, WithoutADocumentOnlyShellAndDebugAct) {
  InstallZielfunk();
  ASSERT_EQ(Active(), nullptr);
  const std::string here = Folder();
  // Stand-ins that would leave a trace if any command ran one of them.
  std::string bin = tmp / "trap";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  for (const char* tool : {"sdcc", "sdas8051", "sdld", "packihx", "make"}) {
    WriteFile(bin + "/" + tool, "#!/bin/sh\ntouch \"$QW_TRAP\"\n");
    ASSERT_EQ(chmod((bin + "/" + tool).c_str(), 0755), 0);
  }
  setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);
  const std::string trap = tmp / "trap-sprung";
  setenv("QW_TRAP", trap.c_str(), 1);

  dialogs.inputs = {"Zielfunk never"};
  RunTool(cb_Uebersetzen);
  RunTool(cb_Make);
  RunTool(cb_Clean);
  RunTool(cb_Download);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(FileExists(trap));
  EXPECT_FALSE(FileExists(zielfunk_log));

  const std::string line = "touch '" + tmp.path() + "/a b'\\''c/shell-ran'";
  dialogs.inputs = {line.c_str()};
  RunTool(cb_Shell);
  EXPECT_TRUE(FileExists(here + "/shell-ran"));
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Erfolgreich:\n" + line});

  dialogs.shown.clear();
  cb_Debug(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Kein Dokument zum Debuggen."});
}

TEST_F(Toolchain, MakeAndCleanPassDirectoryAndBaseName) {
  struct Case {
    const char* name;
    const char* file;
    const char* base;
    bool unnamed;
    const char* fnm;  // what the makefile sees in FNM
  } cases[] = {
      {"C source", "my prog.c", "my prog", false, "my prog"},
      {"New document", "Unbenannt", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " a b'c");
    WriteFile(dir + "/Makefile", ReadFile(kData + "fnm.mk"));
    MyEdi* e = Doc(dir + "/" + c.file, c.base, c.unnamed ? KIND_NONE : KIND_C);
    e->bUnnamed = c.unnamed;
    dialogs.shown.clear();

    RunTool(cb_Make);
    EXPECT_EQ(ReadFile(dir + "/made.txt"), std::string("built ") + c.fnm + "\n");

    RunTool(cb_Clean);
    EXPECT_EQ(ReadFile(dir + "/cleaned.txt"), std::string("cleaned ") + c.fnm + "\n");
    EXPECT_FALSE(FileExists(dir + "/made.txt"));
    EXPECT_TRUE(dialogs.shown.empty()) << "make and clean report nothing";
  }
}

TEST_F(Toolchain, MakeWithoutMakefileReportsNothing) {
  const std::string dir = Folder();
  Doc(dir + "/blink.c", "blink", KIND_C);
  RunTool(cb_Make);
  RunTool(cb_Clean);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Toolchain, Download) {
  InstallZielfunk();
  const std::string dir = Folder();
  const std::string dir_word = tmp.path() + "/a b'\\''c";
  const std::string proposal = "Zielfunk '" + dir_word + "/blink.ihx'";
  const std::string edited = "printf edited > '" + dir_word + "/edited.txt'";
  const std::string failing = "Zielfunk '" + dir_word + "/blink.ihx' && exit 9";

  struct Case {
    const char* name;
    const char* answer;  // null: cancelled
    const char* status;  // exit status of the stand-in download tool
    std::vector<std::string> messages, alerts;
    std::string tool_args;  // what the download tool received
    std::string edited_file;
  } cases[] = {
      {"confirmed", proposal.c_str(), "0", {"Erfolgreich ausgeführt:\n" + proposal}, {},
       dir + "/blink.ihx\n", ""},
      {"edited", edited.c_str(), "0", {"Erfolgreich ausgeführt:\n" + edited}, {}, "", "edited"},
      {"cancelled", nullptr, "0", {}, {}, "", ""},
      {"tool fails", proposal.c_str(), "5", {}, {"Fehler (Status 5):\n" + proposal},
       dir + "/blink.ihx\n", ""},
      {"edited line fails", failing.c_str(), "0", {}, {"Fehler (Status 9):\n" + failing},
       dir + "/blink.ihx\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program: the line confirmed in the case before would be offered first.
    ResetApp();
    Doc(dir + "/blink.c", "blink", KIND_C);
    dialogs.shown.clear();
    dialogs.inputs = {c.answer};
    setenv("QW_ZIELFUNK_STATUS", c.status, 1);
    unlink(zielfunk_log.c_str());
    unlink((dir + "/edited.txt").c_str());

    RunTool(cb_Download);

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].kind, "input");
    EXPECT_EQ(dialogs.shown[0].text, "Befehl zum Download:");
    EXPECT_EQ(dialogs.shown[0].extra, proposal);
    EXPECT_EQ(dialogs.Texts("message"), c.messages);
    EXPECT_EQ(dialogs.Texts("alert"), c.alerts);
    EXPECT_EQ(ReadFile(zielfunk_log), c.tool_args);
    EXPECT_EQ(ReadFile(dir + "/edited.txt"), c.edited_file);
  }
}

TEST_F(Toolchain, Shell) {
  const std::string dir = Folder();
  const std::string out = dir + "/shell.txt";
  const std::string dir_word = tmp.path() + "/a b'\\''c";
  const std::string writes = "printf ran > '" + dir_word + "/shell.txt'";
  struct Case {
    const char* name;
    const char* answer;  // null: cancelled
    std::vector<std::string> messages, alerts;
    bool writes_file;
  } cases[] = {
      {"success", writes.c_str(), {"Erfolgreich:\n" + writes}, {}, true},
      {"empty line", "", {"Erfolgreich:\n"}, {}, false},
      {"exit status", "exit 7", {}, {"Fehler (Status 7):\nexit 7"}, false},
      {"unknown program", "no-such-program-for-quarzwerk-tests 2>/dev/null", {},
       {"Fehler (Status 127):\nno-such-program-for-quarzwerk-tests 2>/dev/null"}, false},
      {"killed by a signal", "kill -TERM $$", {}, {"Fehler (Status 143):\nkill -TERM $$"}, false},
      {"cancelled", nullptr, {}, {}, false},
  };
  Doc(dir + "/blink.c", "blink", KIND_C);
  dialogs.watched = out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    dialogs.existed_at_message.clear();
    dialogs.inputs = {c.answer};
    unlink(out.c_str());

    RunTool(cb_Shell);

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].kind, "input");
    EXPECT_EQ(dialogs.shown[0].text, "Konsolen Komando:");
    EXPECT_EQ(dialogs.shown[0].extra, "");
    EXPECT_EQ(dialogs.Texts("message"), c.messages);
    EXPECT_EQ(dialogs.Texts("alert"), c.alerts);
    EXPECT_EQ(FileExists(out), c.writes_file);
    if (c.writes_file) {
      // The command had run when the message appeared.
      EXPECT_EQ(dialogs.existed_at_message, std::vector<bool>{true});
    }
  }
}

TEST_F(Toolchain, ShellKeepsItsLastCommands) {
  const std::string dir = Folder();
  const char* answers[] = {"true first", "true second", "   ", "true first"};
  std::vector<std::vector<std::string>> offered;
  for (const char* answer : answers) {
    dialogs.shown.clear();
    dialogs.inputs = {answer};
    RunTool(cb_Shell);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].extra, "") << "the field stays empty";
    offered.push_back(dialogs.OfferTexts());
  }
  // Newest first, each once; a blank line is not kept.
  EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{
                         {}, {"true first"}, {"true second", "true first"}, {"true second", "true first"}}));
  EXPECT_EQ(dialogs.offers_label, "Letzte Befehle:");
}

// Every build ends with the size of its image on the target in force: one file built
// for each of a few parts, and make with a makefile that builds through sdcc.
TEST_F(Toolchain, EveryBuildEndsWithTheSizeOfItsImage) {
  struct Case {
    const char* part;
    const char* sample;
    const char* limits;  // what the size line says of the part
  } cases[] = {
      {"8052", "blink.c", " von 8192 Byte ("},
      {"AT89C2051", "blink.c", " von 2048 Byte ("},
      {"STC12C5A60S2", "blink.asm", " von 61440 Byte ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string dir = Folder(std::string(c.part) + " it's");
    const std::string ext = std::string(c.sample).substr(std::string(c.sample).rfind('.'));
    WriteFile(dir + "/blink" + ext, ReadFile(kData + c.sample));
    Doc(dir + "/blink" + ext, "blink", ext == ".c" ? KIND_C : KIND_ASM);
    TargetSettings t;
    t.part = c.part;
    ASSERT_TRUE(Ws().target().Set(t));
    RunTool(cb_Uebersetzen);
    const std::string pane = BufText(Win()->messages()->TextBuffer());
    const std::string last = pane.substr(pane.rfind('\n', pane.size() - 2) + 1);
    EXPECT_EQ(last.rfind("Code ", 0), 0u) << pane;
    EXPECT_TRUE(Contains(last, c.limits)) << last;
    EXPECT_TRUE(FileExists(dir + "/blink.hex"));
  }

  // make leaves <FNM>.ihx and <FNM>.mem: the size line follows its output.
  const std::string dir = Folder("make");
  WriteFile(dir + "/Makefile", ReadmeMakefile());
  WriteFile(dir + "/blink.c", ReadFile(kData + "blink.c"));
  Doc(dir + "/blink.c", "blink", KIND_C);
  RunTool(cb_Make);
  const std::string pane = BufText(Win()->messages()->TextBuffer());
  const std::string last = pane.substr(pane.rfind('\n', pane.size() - 2) + 1);
  EXPECT_EQ(last.rfind("Code ", 0), 0u) << pane;
  RunTool(cb_Clean);
  EXPECT_FALSE(Contains(BufText(Win()->messages()->TextBuffer()), "Code ")) << "clean builds nothing";
}

// The assembler path: the linker's complaints go into the log as well as the pane.
TEST_F(Toolchain, TheLinkersWarningsReachTheLog) {
  const std::string dir = Folder();
  WriteFile(dir + "/calls.asm", "\t.area CSEG (CODE)\n\tlcall nowhere\n\tsjmp .\n");
  Doc(dir + "/calls.asm", "calls", KIND_ASM);
  RunTool(cb_Uebersetzen);
  EXPECT_TRUE(Contains(ReadFile(dir + "/calls.log"), "?ASlink-Warning-Undefined Global")) << ReadFile(dir + "/calls.log");
  // In the pane it is an error: the image would jump to nowhere.
  const std::string text = BufText(Win()->messages()->TextBuffer());
  const std::string styles = BufText(Win()->messages()->StyleBuffer());
  const size_t at = text.find("?ASlink-Warning-Undefined Global");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(styles[at], MsgPane::ST_ERROR);
}

TEST_F(Toolchain, CompilingCNeverOverwritesAnAssemblerSourceOfTheSameName) {
  const std::string mine = "; blink.asm, written by hand\n\t.area CSEG (CODE)\n\tsjmp .\n";
  enum Put { kNothing, kSdccOutput, kMine, kMineOpen, kLinkToMine, kDanglingLink, kFifo, kFolder };
  struct Case {
    const char* name;
    Put put;  // what stands at blink.asm before compiling blink.c
  } cases[] = {
      {"nothing", kNothing},
      {"SDCC's output of an earlier build", kSdccOutput},
      {"hand-written", kMine},
      {"hand-written and open in a tab", kMineOpen},
      {"link to a hand-written file", kLinkToMine},
      {"dangling link", kDanglingLink},
      {"FIFO", kFifo},
      {"folder", kFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string src = dir + "/blink.c", asm_path = dir + "/blink.asm";
    const std::string kept = c.put == kLinkToMine ? dir + "/mine.asm" : asm_path;
    WriteFile(src, ReadFile(kData + "blink.c"));
    switch (c.put) {
      case kNothing: break;
      case kSdccOutput:
        Doc(src, "blink", KIND_C);
        RunTool(cb_Uebersetzen);
        // The installed compiler's own header is the one recognised.
        ASSERT_TRUE(IsSdccOutput(ReadFile(asm_path))) << ReadFile(asm_path).substr(0, 200);
        break;
      case kMine: WriteFile(asm_path, mine); break;
      case kMineOpen:
        WriteFile(asm_path, mine);
        Doc(asm_path, "blink", KIND_ASM);
        break;
      case kLinkToMine:
        WriteFile(kept, mine);
        ASSERT_EQ(symlink("mine.asm", asm_path.c_str()), 0);
        break;
      case kDanglingLink: ASSERT_EQ(symlink("gone.asm", asm_path.c_str()), 0); break;
      case kFifo: ASSERT_EQ(mkfifo(asm_path.c_str(), 0644), 0); break;
      case kFolder: ASSERT_EQ(mkdir(asm_path.c_str(), 0755), 0); break;
    }
    Doc(src, "blink", KIND_C);
    const std::set<std::string> before = Listing(dir);
    dialogs.shown.clear();

    RunTool(cb_Uebersetzen);

    if (c.put == kNothing || c.put == kSdccOutput) {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_TRUE(FileExists(dir + "/blink.hex"));
      EXPECT_TRUE(IsSdccOutput(ReadFile(asm_path)));
      continue;
    }
    EXPECT_EQ(dialogs.Texts("alert"),
              std::vector<std::string>{"Datei --" + asm_path +
                                       "-- stammt nicht von SDCC und würde beim Übersetzen "
                                       "von --" + src + "-- überschrieben!"});
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Listing(dir), before) << "nothing is run or written";
    if (c.put == kMine || c.put == kMineOpen || c.put == kLinkToMine) {
      EXPECT_EQ(ReadFile(kept), mine);
    }
  }
}

// Through the real Open: a name longer than 127 bytes is compiled, packed and made
// whole, never as a shortened name.
TEST_F(Toolchain, LongNamesAreNeverCut) {
  struct Case {
    const char* name;
    const char* sample;
    const char* ext;
  } cases[] = {
      {"C source", "blink.c", ".c"},
      {"assembler source", "blink.asm", ".asm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(c.ext + 1);
    // As long as the 255-byte path allows; the end tells it from a shortened name.
    const size_t room = 255 - dir.size() - 1 - strlen(c.ext);
    ASSERT_GT(room, 200u);
    const std::string base = std::string(room - 3, 'n') + "end";
    WriteFile(dir + "/Makefile", ReadFile(kData + "fnm.mk"));
    dialogs.OpenFile(dir + "/" + base + c.ext, ReadFile(kData + c.sample));
    ASSERT_NE(Active(), nullptr);
    ASSERT_EQ(Ws().docs().Path(), dir + "/" + base + c.ext);
    dialogs.shown.clear();

    RunTool(cb_Uebersetzen);
    RunTool(cb_Make);

    EXPECT_TRUE(dialogs.shown.empty());
    for (const std::string& f : Listing(dir))
      EXPECT_TRUE(f == "Makefile" || f == "made.txt" || f.rfind(base + ".", 0) == 0) << f;
    S51Run run = RunInS51(dir + "/" + base + ".hex");
    EXPECT_TRUE(run.Toggled()) << run.output;
    EXPECT_EQ(ReadFile(dir + "/made.txt"), "built " + base + "\n");
  }
}

// Names that the tools or make would take for other ones are refused before anything
// runs; so is make itself when the shell cannot find it.
TEST_F(Toolchain, NamesTheToolsWouldMistakeAreRefused) {
  struct Case {
    const char* name;
    std::string file, base;
    std::string compile_reason;  // "" when compiling is not tried
    std::string make_reason;     // "" when make is given the name
  } cases[] = {
      {"line break", "two\nlines.c", "two\nlines", "Zeilenumbruch im Pfad",
       "Zeilenumbruch im Namen"},
      {"no name before the extension", ".c", "", "kein Name vor der Endung", ""},
      {"leading blank", " lead.c", " lead", "", "Leerraum am Anfang des Namens"},
      {"leading tab", "\tlead.c", "\tlead", "", "Leerraum am Anfang des Namens"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string src = dir + "/" + c.file;
    WriteFile(src, ReadFile(kData + "blink.c"));
    WriteFile(dir + "/Makefile", ReadFile(kData + "fnm.mk"));
    Doc(src, c.base, KIND_C);
    const std::set<std::string> before = Listing(dir);
    dialogs.shown.clear();

    std::vector<std::string> alerts;
    if (!c.compile_reason.empty()) {
      RunTool(cb_Uebersetzen);
      alerts.push_back("Datei --" + src + "-- kann nicht übersetzt werden:\n" + c.compile_reason);
      EXPECT_EQ(Listing(dir), before);
    }
    RunTool(cb_Make);
    RunTool(cb_Clean);
    if (c.make_reason.empty()) {
      EXPECT_EQ(ReadFile(dir + "/cleaned.txt"), "cleaned " + c.base + "\n");
    } else {
      for (int i = 0; i < 2; ++i)
        alerts.push_back("Name --" + c.base + "-- kann nicht an make übergeben werden:\n" +
                         c.make_reason);
      EXPECT_EQ(Listing(dir), before) << "make did not run";
    }
    EXPECT_EQ(dialogs.Texts("alert"), alerts);
    EXPECT_EQ(dialogs.shown.size(), alerts.size());
  }

  SCOPED_TRACE("no make on PATH");
  dialogs.shown.clear();
  Doc(Folder() + "/blink.c", "blink", KIND_C);
  PathWithout("make");
  RunTool(cb_Make);
  RunTool(cb_Clean);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>(2, "Programm --make-- nicht gefunden"));
}

// The makefile from README.md run by the real make: a name reaches every recipe as one
// literal word, whatever make or shell syntax it holds.
TEST_F(Toolchain, MakeTakesNamesLiterally) {
  const std::string mk = ReadmeMakefile();
  ASSERT_TRUE(Contains(mk, "clean:")) << mk;
  struct Case {
    const char* name;
    const char* base;
    bool sdcc_builds;  // sdcc itself cannot take every name: ';', "$$" and "${" fail there
  } cases[] = {
      {"make's own syntax", "y $(shell touch PWN)", true},
      {"quotes and backquotes", "it's `touch PWN`", true},
      {"blanks and semicolons", "a b;c ; touch PWN", false},
      {"dollars", "$$ ${HOME} $(touch PWN) $PWD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(c.name);
    const std::string base = dir + "/" + c.base;
    WriteFile(dir + "/Makefile", mk);
    WriteFile(base + ".c", ReadFile(kData + "blink.c"));
    // Files a name split into words would hit (the injected commands' own word aside).
    std::set<std::string> decoys;
    std::string word;
    for (const char* p = c.base;; ++p) {
      if (*p == 0 || *p == ' ' || *p == ';') {
        if (!word.empty() && !Contains(word, "PWN")) decoys.insert({word, word + ".ihx"});
        word.clear();
        if (*p == 0) break;
      } else {
        word += *p;
      }
    }
    for (const std::string& d : decoys) WriteFile(dir + "/" + d, "keep");
    Doc(base + ".c", c.base, KIND_C);
    dialogs.shown.clear();

    RunTool(cb_Make);
    EXPECT_EQ(FileExists(base + ".hex"), c.sdcc_builds);
    if (c.sdcc_builds) {
      EXPECT_TRUE(RunInS51(base + ".hex").Toggled());
    }
    WriteFile(base + ".ihx", "old");
    WriteFile(base + ".hex", "old");

    RunTool(cb_Clean);
    EXPECT_FALSE(FileExists(base + ".ihx"));
    EXPECT_FALSE(FileExists(base + ".hex"));
    EXPECT_TRUE(FileExists(base + ".c"));
    for (const std::string& d : decoys) EXPECT_EQ(ReadFile(dir + "/" + d), "keep") << d;
    EXPECT_FALSE(FileExists(dir + "/PWN")) << "a command inside the name ran";
    EXPECT_FALSE(FileExists("PWN")) << "a command inside the name ran";
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

// While a tool runs, the others are greyed and refused, the status bar names it, and it
// stops within a second on "Abbrechen", grandchildren with it; "&Beenden" asks first.
TEST_F(Toolchain, OneToolAtATimeAndStopping) {
  const std::string dir = Folder();
  Doc(dir + "/blink.c", "blink", KIND_C);
  Ws().job().SetGrace(0.5);
  const std::string grandchild = dir + "/grandchild-lived";
  const std::string line = "(sleep 3; touch " + ShellQuote(grandchild) + ") & echo started; sleep 60";
  dialogs.inputs = {line.c_str()};
  cb_Shell(nullptr, nullptr);
  ASSERT_TRUE(Ws().job().Running());
  ASSERT_TRUE(PumpUntil([] { return Contains(BufText(Win()->messages()->TextBuffer()), "started"); }, 10));
  EXPECT_TRUE(Win()->MessagePaneShown());
  EXPECT_TRUE(Contains(Win()->tool_status()->label(), "Shell läuft"));
  for (auto* cb : {cb_Uebersetzen, cb_Make, cb_Clean, cb_Download, cb_Shell}) {
    EXPECT_FALSE(Menu()->menu()[Menu()->find_index(cb)].active());
  }
  int greyed = 0;
  for (int i = 0; i < Win()->toolbar()->children(); ++i) greyed += !Win()->toolbar()->child(i)->active();
  EXPECT_EQ(greyed, 3) << "compile, download and shell buttons";

  dialogs.shown.clear();
  cb_Make(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("message"),
            std::vector<std::string>{"Shell läuft schon; erst danach kann ein anderes Werkzeug "
                                     "starten."});
  dialogs.choices = {0};  // keep it running
  cb_Beenden(nullptr, nullptr);
  ASSERT_EQ(dialogs.Texts("choice").size(), 1u);
  EXPECT_EQ(dialogs.Texts("choice")[0], "Shell läuft noch. Abbrechen und Quarzwerk beenden?");
  EXPECT_TRUE(Ws().job().Running());

  dialogs.shown.clear();
  const auto t0 = std::chrono::steady_clock::now();
  Win()->messages()->StopButton()->do_callback();
  EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 1.0));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.0);
  EXPECT_TRUE(dialogs.shown.empty()) << "the pane says it; no modal message";
  EXPECT_TRUE(Contains(BufText(Win()->messages()->TextBuffer()), "Abgebrochen"));
  EXPECT_TRUE(Menu()->menu()[Menu()->find_index(cb_Make)].active());
  EXPECT_STREQ(Win()->tool_status()->label(), "");
  Pump(3.5);
  EXPECT_FALSE(FileExists(grandchild)) << "the tool's group is stopped as a whole";
}

// A broken C file: the pane shows the compiler's error place; going to it puts the
// cursor on the error line, the line is marked, and the place follows edits above it
// and their undo. A new build replaces the places.
TEST_F(Toolchain, ErrorPlacesFollowTheText) {
  const std::string dir = Folder();
  const std::string src = dir + "/broken.c";
  WriteFile(src, ReadFile(kData + "broken.c"));
  MyEdi* e = Doc(src, "broken", KIND_C);
  RunTool(cb_Uebersetzen);
  const std::string shown = BufText(Win()->messages()->TextBuffer());
  EXPECT_TRUE(Contains(shown, "$ sdcc")) << shown;
  EXPECT_TRUE(Contains(shown, "Fehler (Status 1)")) << shown;
  EXPECT_FALSE(Contains(shown, "packihx")) << "without an image nothing is packed";
  ASSERT_GE(Ws().job().Log().PlaceCount(), 1u) << shown;
  EXPECT_EQ(Ws().job().Log().Place(0).line, 6);
  ASSERT_FALSE(e->Marks(MARKS_MARGIN).empty());

  auto cursor_line = [&] { return e->buffer()->count_lines(0, e->insert_position()) + 1; };
  e->insert_position(0);
  cb_NextPlace(nullptr, nullptr);
  EXPECT_EQ(Active(), e);
  EXPECT_EQ(cursor_line(), 6);

  e->insert_position(0);
  e->buffer()->insert(0, "// one\n// two\n");
  cb_NextPlace(nullptr, nullptr);
  EXPECT_EQ(cursor_line(), 8) << "the place moved with its line";
  e->insert_position(0);
  cb_Rueckg(nullptr, nullptr);
  cb_NextPlace(nullptr, nullptr);
  EXPECT_EQ(cursor_line(), 6) << "and back with the undo";

  // Another tab in front: the place brings its tab back.
  Doc(dir + "/other.c", "other", KIND_C);
  ASSERT_NE(Active(), e);
  cb_PrevPlace(nullptr, nullptr);
  EXPECT_EQ(Active(), e);
  EXPECT_EQ(cursor_line(), 6);

  dialogs.inputs = {"true"};
  RunTool(cb_Shell);
  EXPECT_TRUE(e->Marks(MARKS_MARGIN).empty()) << "a new run replaces the places";
}

// A place in a file that is not open opens it; paths are taken relative to the folder
// make ran in.
TEST_F(Toolchain, PlacesOpenTheirFile) {
  const std::string dir = Folder();
  WriteFile(dir + "/Makefile", "all:\n\t@echo 'lib.c:3: error: kaputt' >&2; exit 2\n");
  WriteFile(dir + "/lib.c", "int a;\nint b;\nint c;\nint d;\n");
  WriteFile(dir + "/main.c", "int m;\n");
  Doc(dir + "/main.c", "main", KIND_C);
  RunTool(cb_Make);
  // lib.c's line, then make's own line about the makefile's recipe.
  ASSERT_GE(Ws().job().Log().PlaceCount(), 1u) << BufText(Win()->messages()->TextBuffer());
  EXPECT_EQ(Ws().job().Log().Place(0).file, dir + "/lib.c");
  cb_NextPlace(nullptr, nullptr);
  ASSERT_NE(Active(), nullptr);
  EXPECT_EQ(std::string(Active()->FPath), dir + "/lib.c");
  EXPECT_EQ(Active()->buffer()->count_lines(0, Active()->insert_position()) + 1, 3);
  EXPECT_EQ(Active()->Marks(MARKS_MARGIN).size(), 1u);
}
