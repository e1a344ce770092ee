// The download presets: their exact lines, what a real shell hands to stand-in flashers
// on PATH that write down their arguments, the presets a part gets first, and finding a
// command's program on PATH with the message when it is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/flashers.h"
#include "core/numparse.h"
#include "support/gui.h"

namespace {

// Labels are compared as std::string, since == on two char pointers would compare addresses. An
// unknown label fails the test but does not stop it, so the first preset is returned to give the
// caller something valid.
const FlasherPreset& Preset(const char* label) {
  for (const FlasherPreset& p : FlasherPresets())
    if (std::string(p.label) == label) return p;
  ADD_FAILURE() << "no preset " << label;
  return FlasherPresets().front();
}

// A stand-in for `program` in `bin` that writes each argument on a line of <bin>/<program>.args.
void FakeFlasher(const std::string& bin, const std::string& program) {
  const std::string path = bin + "/" + program;
  // The quoted "$@" keeps an argument with blanks in one piece, and printf repeats its format for
  // each argument. $0 is the path under which the shell found the script, so the record lands
  // beside it in `bin`.
  WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

}  // namespace

TEST(Flashers, ExactLines) {
  const std::string base = "/home/u/it's mine/blink";
  // The shell has no escape inside single quotes, so the quote in the path is written as '\'':
  // close, escaped quote, reopen. `q` is left open on purpose; the cases below add the extension
  // and the closing quote.
  const std::string q = "'/home/u/it'\\''s mine/blink";
  struct Case {
    const char* label;
    const char* port;
    std::string line;
  } cases[] = {
      {"STC89/STC90 über stcgal", "/dev/ttyUSB0", "stcgal -P stc89 -p '/dev/ttyUSB0' " + q + ".ihx'"},
      {"STC12 über stcgal", "/dev/ttyS1", "stcgal -P stc12 -p '/dev/ttyS1' " + q + ".ihx'"},
      {"STC15 über stcgal", "/dev/ttyACM0", "stcgal -P stc15 -p '/dev/ttyACM0' " + q + ".ihx'"},
      {"AT89S52 über USBasp (avrdude)", "", "avrdude -c usbasp -p 89s52 -U flash:w:" + q + ".hex':i"},
      {"AT89S51 über USBasp (avrdude)", "", "avrdude -c usbasp -p 89s51 -U flash:w:" + q + ".hex':i"},
      {"AT89S52 über USBtiny (s51dude)", "", "s51dude -p s52 -u " + q + ".hex'"},
  };
  for (const Case& c : cases) EXPECT_EQ(FlasherLine(Preset(c.label), base, c.port), c.line) << c.label;
  // Without a port argument the line falls back to /dev/ttyUSB0.
  EXPECT_EQ(FlasherLine(Preset("STC15 über stcgal"), "/p/x"), "stcgal -P stc15 -p '/dev/ttyUSB0' '/p/x.ihx'");
  // Ties the table to the cases above: a preset added without its exact line fails here.
  EXPECT_EQ(FlasherPresets().size(), std::size(cases));
  for (const FlasherPreset& p : FlasherPresets()) {
    EXPECT_EQ(CommandProgram(FlasherLine(p, base)), p.program) << p.label;
    EXPECT_EQ(FlasherProblem(p, base), "") << p.label;
  }
  // avrdude splits the -U argument at colons, so a colon in the path would be read as the end of a
  // field. The same path is no problem for stcgal, which gets the image as a plain argument.
  EXPECT_EQ(FlasherProblem(Preset("AT89S52 über USBasp (avrdude)"), "/p/a:b/x"),
            "avrdude kann kein Abbild nennen, dessen Pfad einen Doppelpunkt enthält: --/p/a:b/x.hex--");
  EXPECT_EQ(FlasherProblem(Preset("STC15 über stcgal"), "/p/a:b/x"), "");
}

// Through a real shell, every preset reaches its stand-in with the image as one word,
// blanks, quotes, '$' and '*' in the path included.
TEST(Flashers, PresetsReachTheFlasher) {
  TempDir tmp("qw-flash");
  const std::string bin = tmp / "bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  for (const char* p : {"stcgal", "avrdude", "s51dude"}) FakeFlasher(bin, p);
  const std::string base = tmp / "it's $HOME * mine/blink";
  struct Case {
    const char* label;
    std::vector<std::string> args;
  } cases[] = {
      {"STC89/STC90 über stcgal", {"-P", "stc89", "-p", "/dev/tty USB0", base + ".ihx"}},
      {"STC15 über stcgal", {"-P", "stc15", "-p", "/dev/tty USB0", base + ".ihx"}},
      {"AT89S52 über USBasp (avrdude)", {"-c", "usbasp", "-p", "89s52", "-U", "flash:w:" + base + ".hex:i"}},
      {"AT89S52 über USBtiny (s51dude)", {"-p", "s52", "-u", base + ".hex"}},
  };
  for (const Case& c : cases) {
    const FlasherPreset& p = Preset(c.label);
    const std::string args = bin + "/" + p.program + ".args";
    // The two stcgal cases share one record, so an old one must go first or it could pass for the
    // result of this run.
    unlink(args.c_str());
    const std::string line = FlasherLine(p, base, "/dev/tty USB0");
    ASSERT_EQ(system(("PATH=" + ShellQuote(bin) + ":\"$PATH\"; " + line).c_str()), 0) << line;
    // Four arguments give five pieces, the last one empty.
    std::vector<std::string> got = SplitAt(ReadFile(args), '\n');
    got.pop_back();  // after the last line end
    EXPECT_EQ(got, c.args) << line;
  }
}

TEST(Flashers, PresetsForAPart) {
  auto labels = [](const std::string& part) {
    std::vector<std::string> out;
    for (const FlasherPreset* p : PresetsFor(part)) out.push_back(p->label);
    return out;
  };
  // Presets that fit the part move to the front; the others follow in the table's order and none
  // is dropped.
  EXPECT_EQ(labels("AT89S52"),
            (std::vector<std::string>{"AT89S52 über USBasp (avrdude)", "AT89S52 über USBtiny (s51dude)",
                                      "STC89/STC90 über stcgal", "STC12 über stcgal", "STC15 über stcgal",
                                      "AT89S51 über USBasp (avrdude)"}));
  // Lower case and the letters after stc15 do not prevent the match.
  EXPECT_EQ(labels("stc15w408as").front(), "STC15 über stcgal");
  EXPECT_EQ(labels("8051").front(), "STC89/STC90 über stcgal");  // the table's order
  EXPECT_EQ(labels("8051").size(), FlasherPresets().size());
}

// Blanks and leading NAME=value words are skipped, and the next word is the program. The result is
// empty when that word starts with a quote, a $ or a redirection, or when nothing follows the
// assignments.
TEST(Flashers, ProgramOfALine) {
  struct Case {
    const char* line;
    const char* program;
  } cases[] = {
      {"stcgal -P stc89 x.ihx", "stcgal"},
      {"  \tavrdude -c usbasp", "avrdude"},
      {"PORT=/dev/ttyUSB1 LANG=C stcgal -p x", "stcgal"},
      {"/opt/bin/flash x", "/opt/bin/flash"},
      {"./flash.sh", "./flash.sh"},
      {"'stc gal' x", ""},
      {"$FLASHER x", ""},
      {"> log stcgal", ""},
      {"", ""},
      {"A=1", ""},
      {"1A=2 x", "1A=2"},  // no assignment: the shell runs a program of that name
  };
  for (const Case& c : cases) EXPECT_EQ(CommandProgram(c.line), c.program) << c.line;
}

TEST(Flashers, ProgramOnPathAndTheMessage) {
  TempDir tmp("qw-flash");
  const std::string a = tmp / "a", b = tmp / "b";
  ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
  // The search may not stop at this file: `plain` has to be found in `b`, the later folder.
  WriteFile(a + "/plain", "not a program\n");  // not executable
  WriteFile(b + "/plain", "#!/bin/sh\n");
  ASSERT_EQ(chmod((b + "/plain").c_str(), 0755), 0);
  // Mode 0755 gives the folder execute permission too, so a check of that permission alone would
  // take it for a program.
  ASSERT_EQ(mkdir((a + "/dir").c_str(), 0755), 0);  // a folder is no program
  WriteFile(a + "/only", "#!/bin/sh\n");
  ASSERT_EQ(chmod((a + "/only").c_str(), 0755), 0);
  // The double colon makes an empty entry, which the search must get past to reach `b`.
  const std::string path = a + "::" + b;
  EXPECT_TRUE(ProgramOnPath("plain", path));   // found in the second folder
  EXPECT_TRUE(ProgramOnPath("only", path));
  EXPECT_FALSE(ProgramOnPath("only", b));
  EXPECT_FALSE(ProgramOnPath("dir", path));
  EXPECT_FALSE(ProgramOnPath("stcgal-does-not-exist", path));
  EXPECT_FALSE(ProgramOnPath("", path));
  // A name with a slash is taken as a path and needs no PATH, but the file must still be
  // executable, as the next line shows.
  EXPECT_TRUE(ProgramOnPath(a + "/only", ""));
  EXPECT_FALSE(ProgramOnPath(a + "/plain", ""));
  EXPECT_TRUE(ProgramOnPath("sh", getenv("PATH")));

  EXPECT_EQ(NotInstalledMessage("stcgal"), "Programm --stcgal-- ist nicht installiert (pip install stcgal)");
  EXPECT_EQ(NotInstalledMessage("avrdude"), "Programm --avrdude-- ist nicht installiert (apt install avrdude)");
  EXPECT_EQ(NotInstalledMessage("s51dude"), "Programm --s51dude-- ist nicht installiert (apt install s51dude)");
  // A program without a known install command gets the shorter message, with no hint.
  EXPECT_EQ(NotInstalledMessage("Zielfunk"), "Programm --Zielfunk-- nicht gefunden");
}
