// The tool-chain commands through their real handlers: compile with the real SDCC tools
// and run the images in the s51 simulator, make and make clean with a real makefile,
// download and shell through a real shell with the dialogs answered by the test.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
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

class Toolchain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    StartApp();
  }

  // A folder below the temporary one; the default name holds a blank and a quote.
  std::string Folder(const std::string& name = "a b'c") {
    std::string d = tmp / name;
    EXPECT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    return d;
  }

  // A document for `path` with the base name and kind that Open would give it.
  MyEdi* Doc(const std::string& path, const std::string& base, int kind) {
    MyEdi* e = OpenTab(path);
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

    cb_Uebersetzen(nullptr, nullptr);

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
       {"sdcc: Calling preprocessor", "packihx: cannot open"}},
      {"assembler source", "broken.asm", KIND_ASM, "Error:",
       {"removing", "ASlink >> -i", "packihx: cannot open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(std::string(c.name) + " it's");
    const std::string src = dir + "/" + c.file;
    WriteFile(src, ReadFile(kData + c.file));
    Doc(src, "broken", c.kind);
    dialogs.shown.clear();

    cb_Uebersetzen(nullptr, nullptr);

    EXPECT_TRUE(dialogs.shown.empty());
    const std::string err = ReadFile(dir + "/broken.err");
    EXPECT_TRUE(Contains(err, c.err_text)) << err;
    const std::string log = ReadFile(dir + "/broken.log");
    EXPECT_TRUE(InOrder(log, c.log_texts)) << log;
    // The pack step ran: the shell created the HEX file, left empty.
    EXPECT_TRUE(FileExists(dir + "/broken.hex"));
    EXPECT_EQ(ReadFile(dir + "/broken.hex"), "");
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

    cb_Uebersetzen(nullptr, nullptr);

    EXPECT_EQ(dialogs.Texts("message"),
              std::vector<std::string>{"Datei --" + path + "-- kann nicht übersetzt werden"});
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Listing(dir), before) << "nothing is written";
  }
}

TEST_F(Toolchain, WithoutADocumentOnlyShellAndDebugAct) {
  InstallZielfunk();
  ASSERT_EQ(ae, nullptr);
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
  cb_Uebersetzen(nullptr, nullptr);
  cb_Make(nullptr, nullptr);
  cb_Clean(nullptr, nullptr);
  cb_Download(nullptr, nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(FileExists(trap));
  EXPECT_FALSE(FileExists(zielfunk_log));

  const std::string line = "touch '" + tmp.path() + "/a b'\\''c/shell-ran'";
  dialogs.inputs = {line.c_str()};
  cb_Shell(nullptr, nullptr);
  EXPECT_TRUE(FileExists(here + "/shell-ran"));
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Erfolgreich:\n" + line});

  dialogs.shown.clear();
  cb_Debug(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"MenüItem -Debugger- gewählt"});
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

    cb_Make(nullptr, nullptr);
    EXPECT_EQ(ReadFile(dir + "/made.txt"), std::string("built ") + c.fnm + "\n");

    cb_Clean(nullptr, nullptr);
    EXPECT_EQ(ReadFile(dir + "/cleaned.txt"), std::string("cleaned ") + c.fnm + "\n");
    EXPECT_FALSE(FileExists(dir + "/made.txt"));
    EXPECT_TRUE(dialogs.shown.empty()) << "make and clean report nothing";
  }
}

TEST_F(Toolchain, MakeWithoutMakefileReportsNothing) {
  const std::string dir = Folder();
  Doc(dir + "/blink.c", "blink", KIND_C);
  cb_Make(nullptr, nullptr);
  cb_Clean(nullptr, nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Toolchain, Download) {
  InstallZielfunk();
  const std::string dir = Folder();
  const std::string dir_word = tmp.path() + "/a b'\\''c";
  const std::string proposal = "Zielfunk '" + dir_word + "/blink.ihx'";
  const std::string edited = "printf edited > '" + dir_word + "/edited.txt'";
  const std::string failing = "Zielfunk '" + dir_word + "/blink.ihx' && exit 9";
  Doc(dir + "/blink.c", "blink", KIND_C);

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
    dialogs.shown.clear();
    dialogs.inputs = {c.answer};
    setenv("QW_ZIELFUNK_STATUS", c.status, 1);
    unlink(zielfunk_log.c_str());
    unlink((dir + "/edited.txt").c_str());

    cb_Download(nullptr, nullptr);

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

    cb_Shell(nullptr, nullptr);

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
