// The tool-chain command lines: exact text, and what a real shell makes of them. For the
// shell tests, recording stand-ins named like the tools come first on PATH and write down
// the words they receive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "support/gui.h"

namespace {

using Words = std::vector<std::string>;  // program name, then its arguments
using Calls = std::vector<Words>;

std::string Show(const Words& w) {
  std::string s;
  for (const std::string& a : w) s += "[" + a + "]";
  return s;
}

std::string Show(const Calls& calls) {
  std::string s;
  for (const Words& w : calls) s += Show(w) + "\n";
  return s;
}

}  // namespace

TEST(Cmdline, ShellQuote) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"/a dir/x.c", "'/a dir/x.c'"},
      {"it's", "'it'\\''s'"},
      {"''", "''\\'''\\'''"},
      {"$(rm -rf x) `id`; \"q\" \\ *", "'$(rm -rf x) `id`; \"q\" \\ *'"},
      {"-x.c", "'-x.c'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellQuote(c.in), c.out) << "input: " << c.in;
}

namespace {

TargetSettings Target(const char* part, MemoryModel model) {
  TargetSettings t;
  t.part = part;
  t.model = model;
  return t;
}

}  // namespace

TEST(Cmdline, ExactLines) {
  struct Case {
    const char* name;
    std::vector<std::string> got;
    std::vector<std::string> want;
  } cases[] = {
      {"C source",
       CompileCommands(2, "/p", "/p/blink", "/p/blink.c"),
       {"sdcc -mmcs51 --debug --verbose --nolospre --model-small --code-size 8192 --iram-size 256 --xram-size 0 -o '/p/' '/p/blink.c' "
        "1> '/p/blink.log' 2> '/p/blink.err'",
        "packihx '/p/blink.ihx' > '/p/blink.hex' 2>> '/p/blink.log'"}},
      {"assembler source",
       CompileCommands(1, "/p", "/p/blink", "/p/blink.asm"),
       {"sdas8051 -plosgff '/p/blink.asm' 1> '/p/blink.log' 2> '/p/blink.err'",
        "sdld -i -u -M -I 0x100 -X 0x0 -C 0x2000 '/p/blink' 1>> '/p/blink.log' 2>> '/p/blink.log'",
        "packihx '/p/blink.ihx' > '/p/blink.hex' 2>> '/p/blink.log'"}},
      {"C source directly under /",
       CompileCommands(2, "", "/blink", "/blink.c"),
       {"sdcc -mmcs51 --debug --verbose --nolospre --model-small --code-size 8192 --iram-size 256 --xram-size 0 -o '/' '/blink.c' "
        "1> '/blink.log' 2> '/blink.err'",
        "packihx '/blink.ihx' > '/blink.hex' 2>> '/blink.log'"}},
      {"assembler source with a dot in the base path names the link files",
       CompileCommands(1, "/p/v1.2", "/p/v1.2/a.b", "/p/v1.2/a.b.asm"),
       {"sdas8051 -plosgff '/p/v1.2/a.b.asm' 1> '/p/v1.2/a.b.log' 2> '/p/v1.2/a.b.err'",
        "sdld -i -u -M -I 0x100 -X 0x0 -C 0x2000 '/p/v1.2/a.b.ihx' '/p/v1.2/a.b.rel' "
        "1>> '/p/v1.2/a.b.log' 2>> '/p/v1.2/a.b.log'",
        "packihx '/p/v1.2/a.b.ihx' > '/p/v1.2/a.b.hex' 2>> '/p/v1.2/a.b.log'"}},
      {"quote in the directory",
       CompileCommands(2, "/it's", "/it's/b", "/it's/b.c"),
       {"sdcc -mmcs51 --debug --verbose --nolospre --model-small --code-size 8192 --iram-size 256 --xram-size 0 -o '/it'\\''s/' "
        "'/it'\\''s/b.c' 1> '/it'\\''s/b.log' 2> '/it'\\''s/b.err'",
        "packihx '/it'\\''s/b.ihx' > '/it'\\''s/b.hex' 2>> '/it'\\''s/b.log'"}},
      {"the target's model and sizes follow the fixed options",
       CompileCommands(2, "/p", "/p/blink", "/p/blink.c", Target("AT89C2051", MemoryModel::Large)),
       {"sdcc -mmcs51 --debug --verbose --nolospre --model-large --code-size 2048 --iram-size 128 "
        "--xram-size 0 -o '/p/' '/p/blink.c' 1> '/p/blink.log' 2> '/p/blink.err'",
        "packihx '/p/blink.ihx' > '/p/blink.hex' 2>> '/p/blink.log'"}},
      {"the target's sizes reach the assembler's linker in hex",
       CompileCommands(1, "/p", "/p/blink", "/p/blink.asm", Target("STC12C5A60S2", MemoryModel::Small)),
       {"sdas8051 -plosgff '/p/blink.asm' 1> '/p/blink.log' 2> '/p/blink.err'",
        "sdld -i -u -M -I 0x100 -X 0x400 -C 0xF000 '/p/blink' 1>> '/p/blink.log' 2>> '/p/blink.log'",
        "packihx '/p/blink.ihx' > '/p/blink.hex' 2>> '/p/blink.log'"}},
      {"header", CompileCommands(3, "/p", "/p/defs", "/p/defs.h"), {}},
      {"unknown kind", CompileCommands(0, "/p", "/p/notes", "/p/notes.txt"), {}},
      {"make", {MakeCommand("/p", "blink")}, {"make -C '/p' FNM='blink'"}},
      {"clean", {CleanCommand("/p", "blink")}, {"make clean -C '/p' FNM='blink'"}},
      {"make directly under /", {MakeCommand("", "blink")}, {"make -C '/' FNM='blink'"}},
      {"clean of a New document", {CleanCommand("/p", "")}, {"make clean -C '/p' FNM=''"}},
      {"make with make's own syntax in the name",
       {MakeCommand("/p$(x)", "y $(shell touch PWN) ${HOME} $$")},
       {"make -C '/p$(x)' FNM='y $$(shell touch PWN) $${HOME} $$$$'"}},
      {"clean with a quote and a dollar in the name", {CleanCommand("/p", "it's $x")},
       {"make clean -C '/p' FNM='it'\\''s $$x'"}},
      {"download", {DownloadProposal("/p", "blink")}, {"Zielfunk '/p/blink.ihx'"}},
      {"download directly under /", {DownloadProposal("", "blink")}, {"Zielfunk '/blink.ihx'"}},
      {"download of a New document", {DownloadProposal("/p", "")}, {"Zielfunk '/p/.ihx'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Cmdline, LongPathsAreNeverCut) {
  const std::string dir = "/" + std::string(3000, 'd');
  const std::string base(500, 'b');
  EXPECT_EQ(MakeCommand(dir, base), "make -C '" + dir + "' FNM='" + base + "'");
  EXPECT_EQ(DownloadProposal(dir, base), "Zielfunk '" + dir + "/" + base + ".ihx'");
  std::vector<std::string> c = CompileCommands(2, dir, dir + "/" + base, dir + "/" + base + ".c");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NE(c[0].find("2> '" + dir + "/" + base + ".err'"), std::string::npos);
}

// Names the tools or make would take for other ones are refused; every other name passes.
TEST(Cmdline, NamesThatCannotBeHandedOn) {
  const std::string long_base(251, 'x');  // + ".asm" is the longest name a file may have
  struct Case {
    const char* name;
    std::string src, base;
    std::string build;  // BuildNameProblem, "" when the source can be compiled
    std::string make;   // MakeNameProblem
  } cases[] = {
      {"plain", "/p/blink.c", "blink", "", ""},
      {"blanks, quotes and make syntax", "/p q/it's $(x).c", "it's $(x)", "", ""},
      {"dots", "/p/v1.2/a.b.asm", "a.b", "", ""},
      {"blank inside and at the end", "/p/a b .c", "a b ", "", ""},
      {"line break in the folder", "/p\nq/blink.c", "blink", "Zeilenumbruch im Pfad", ""},
      {"line break in the name", "/p/two\nlines.c", "two\nlines", "Zeilenumbruch im Pfad",
       "Zeilenumbruch im Namen"},
      {"leading blank", "/p/ lead.c", " lead", "", "Leerraum am Anfang des Namens"},
      {"leading tab", "/p/\tlead.c", "\tlead", "", "Leerraum am Anfang des Namens"},
      {"nothing before the extension", "/p/.c", "", "kein Name vor der Endung", ""},
      {"base name cut short", "/p/" + std::string(200, 'n') + ".c", std::string(127, 'n'),
       "Name --" + std::string(127, 'n') + "-- ist nicht der Dateiname ohne Endung", ""},
      {"longest name whose outputs fit", "/" + long_base + ".c", long_base, "", ""},
      {"outputs would not fit a file name", "/" + long_base + "y.c", long_base + "y",
       "Name zu lang für die Ausgabedateien (.asm, .ihx, .hex ...)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildNameProblem(c.src, c.base), c.build);
    EXPECT_EQ(MakeNameProblem(c.base), c.make);
  }
}

// The header SDCC writes at the top of its assembler output, told apart from
// hand-written files. (The header of the installed compiler itself is checked where
// the compile command runs it.)
TEST(Cmdline, SdccHeader) {
  const std::string dashes = ";--------------------------------------------------------";
  struct Case {
    const char* name;
    std::string head;
    bool sdcc;
  } cases[] = {
      {"SDCC 4", dashes + "\n; File Created by SDCC : free open source ISO C Compiler\n"
                 "; Version 4.2.0 #13081 (Linux)\n", true},
      {"cut after the second line's start", dashes + "\n; File Created by SDCC", true},
      {"CR LF line ends", dashes + "\r\n; File Created by SDCC : x\r\n", true},
      {"hand-written", "; blink.asm: toggles P1.0\n\t.area CSEG (CODE)\n", false},
      {"empty", "", false},
      {"only the dashes", dashes + "\n", false},
      {"header words on the first line", "; File Created by SDCC\n", false},
      {"header further down", "; mine\n" + dashes + "\n; File Created by SDCC\n", false},
      {"something after the dashes", dashes + " x\n; File Created by SDCC\n", false},
      {"too few dashes", ";-\n; File Created by SDCC\n", false},
      {"other author", dashes + "\n; File Created by hand\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSdccOutput(c.head), c.sdcc) << c.name;
}

TEST(Cmdline, ExitStatusOfRealShell) {
  struct Case {
    const char* line;
    int status;
  } cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"no-such-program-for-quarzwerk-tests 2>/dev/null", 127},
      {"kill -TERM $$", 128 + 15},
      {"kill -KILL $$", 128 + 9},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitStatus(system(c.line)), c.status) << c.line;
  EXPECT_EQ(ExitStatus(-1), -1) << "the shell could not be run";
}

// Runs the built lines through /bin/sh with stand-ins for sdcc, sdas8051, sdld, packihx,
// make and Zielfunk, and checks that every path arrives as exactly one word, that the
// redirections create files of exactly the given names, and that nothing in a path runs.
class CmdlineShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(sandbox.path().empty());
    bin = sandbox / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    record = sandbox / "record";
    // Each call writes its name and arguments, each ended by a NUL byte, and then an RS
    // byte as the end of the call; arguments may hold blanks and newlines.
    WriteFile(bin + "/recorder",
              "#!/bin/sh\n"
              "{ printf '%s\\000' \"${0##*/}\"\n"
              "  for a in \"$@\"; do printf '%s\\000' \"$a\"; done\n"
              "  printf '\\036\\000'; } >> \"$QW_RECORD\"\n");
    ASSERT_EQ(chmod((bin + "/recorder").c_str(), 0755), 0);
    for (const char* tool : {"sdcc", "sdas8051", "sdld", "packihx", "make", "Zielfunk"})
      ASSERT_EQ(symlink("recorder", (bin + "/" + tool).c_str()), 0) << tool;
    old_path = getenv("PATH");
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    setenv("QW_RECORD", record.c_str(), 1);
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_cwd = buf;
    // An injected `touch pwned` would leave its file here.
    ASSERT_EQ(chdir(sandbox.path().c_str()), 0);
  }
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
  }

  // Runs one line and returns the calls the stand-ins recorded.
  Calls Run(const std::string& line) {
    WriteFile(record, "");
    int rc = system(line.c_str());
    EXPECT_EQ(ExitStatus(rc), 0) << line;
    Calls calls;
    std::string rec = ReadFile(record);
    Words cur;
    size_t pos = 0;
    while (pos < rec.size()) {
      size_t end = rec.find('\0', pos);
      if (end == std::string::npos) break;
      std::string word = rec.substr(pos, end - pos);
      pos = end + 1;
      if (word == "\036") {
        calls.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(word);
      }
    }
    return calls;
  }

  TempDir sandbox{"qw-cmdline"};
  std::string bin, record, old_path, old_cwd;
};

TEST_F(CmdlineShell, EveryPathArrivesAsOneWord) {
  const std::string root_name = "qw-cmdline-" + std::to_string(getpid());
  struct Case {
    std::string name;
    std::string dir;   // below the sandbox; "/" for a file directly under the root
    std::string base;  // base name; the sources are base + ".c" and base + ".asm"
    bool unnamed;      // a New document: no compile, only make, clean and download
  } cases[] = {
      {"blank", "my dir", "my blink", false},
      {"single quotes", "it's", "o'clock'", false},
      {"command substitution", "$(touch pwned)", "$(touch pwned)", false},
      {"backquotes", "`touch pwned`", "x`touch pwned`", false},
      {"semicolons", "a; touch pwned; b", "x;touch pwned;", false},
      {"other shell characters", "\"dq\" \\ * ? [a] & | < > # ~ !", "$HOME ${X} %s", false},
      {"newline", "line\nbreak", "two\nlines", false},
      {"dots", "v1.2", "a.b", false},
      {"leading dash (relative)", "-n", "-x", false},
      {"directly under /", "/", root_name, false},
      {"New document", "new doc", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cFn;  // the directory as GetFName gives it
    if (c.dir == "/") {
      cFn = "";
    } else if (c.dir[0] == '-') {
      cFn = c.dir;  // relative to the sandbox, the current directory
      ASSERT_EQ(mkdir(c.dir.c_str(), 0755), 0);
    } else {
      cFn = sandbox / c.dir;
      ASSERT_EQ(mkdir(cFn.c_str(), 0755), 0);
    }
    const std::string make_dir = c.dir == "/" ? "/" : cFn;
    // What make itself is given: each '$' doubled, so that make takes the name literally.
    std::string fnm = "FNM=";
    for (char ch : c.base) fnm += ch == '$' ? "$$" : std::string(1, ch);
    const std::string cTx = cFn + "/" + c.base;

    EXPECT_EQ(Run(MakeCommand(cFn, c.base)), Calls({{"make", "-C", make_dir, fnm}}));
    EXPECT_EQ(Run(CleanCommand(cFn, c.base)), Calls({{"make", "clean", "-C", make_dir, fnm}}));
    EXPECT_EQ(Run(DownloadProposal(cFn, c.base)), Calls({{"Zielfunk", cTx + ".ihx"}}));
    if (c.unnamed) continue;
    if (c.dir == "/" && access("/", W_OK) != 0) {
      // The steps write their logs beside the source; without write access to "/" the
      // shell refuses the redirections, so only the exact text can be checked there.
      ADD_FAILURE() << "needs write access to / to run the compile steps of a file there";
      continue;
    }

    const std::string c_src = cTx + ".c";
    const std::string asm_src = cTx + ".asm";
    const bool dotted = cTx.find('.') != std::string::npos;
    const Words sdld = {"sdld", "-i", "-u", "-M", "-I", "0x100", "-X", "0x0", "-C", "0x2000"};
    Words link = sdld;
    for (const std::string& w : dotted ? Words{cTx + ".ihx", cTx + ".rel"} : Words{cTx}) link.push_back(w);
    struct Step {
      std::string line;
      Calls want;
    };
    std::vector<std::string> c_lines = CompileCommands(2, cFn, cTx, c_src);
    std::vector<std::string> a_lines = CompileCommands(1, cFn, cTx, asm_src);
    ASSERT_EQ(c_lines.size(), 2u);
    ASSERT_EQ(a_lines.size(), 3u);
    const Words pack = {"packihx", cTx + ".ihx"};
    std::vector<Step> steps = {
        {c_lines[0],
         {{"sdcc", "-mmcs51", "--debug", "--verbose", "--nolospre", "--model-small", "--code-size",
           "8192", "--iram-size", "256", "--xram-size", "0", "-o", cFn + "/", c_src}}},
        {c_lines[1], {pack}},
        {a_lines[0], {{"sdas8051", "-plosgff", asm_src}}},
        {a_lines[1], {link}},
        {a_lines[2], {pack}},
    };
    for (const Step& s : steps) {
      Calls got = Run(s.line);
      EXPECT_EQ(got, s.want) << "line: " << s.line << "\ngot:\n" << Show(got);
    }
    // The redirections named exactly the files beside the source.
    for (const char* ext : {".log", ".err", ".hex"}) {
      EXPECT_TRUE(FileExists(cTx + ext)) << cTx + ext;
      if (c.dir == "/") unlink((cTx + ext).c_str());
    }
  }
  EXPECT_FALSE(FileExists(sandbox / "pwned")) << "a command inside a path was run";
}
