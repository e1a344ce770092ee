// The message recogniser: places and severities in what the installed SDCC tools and make
// really print for broken sources, captured by running them on small fixtures, and a
// table of fixed lines for the forms and the lookalikes that must not count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/toolmsg.h"
#include "support/gui.h"

namespace {

// Plain and Ok both come out as "none", so a place wrongly read from a plain line would show as
// "x.c:3:0 none" and match none of the expected strings. MeaningName below is the variant that
// tells Ok apart.
const char* KindName(MsgKind k) {
  switch (k) {
    case MsgKind::Error: return "error";
    case MsgKind::Warning: return "warning";
    case MsgKind::Note: return "note";
    default: return "none";
  }
}

// "file:line:column kind", the way the expectations are written.
std::string Show(const MsgLine& m) {
  return m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + " " +
         KindName(m.kind);
}

// Runs `command` through the shell in `dir` and returns its output lines, standard error
// and standard output together.
std::vector<std::string> Capture(const std::string& dir, const std::string& command) {
  // The braces make the redirection cover the whole command, also a chain such as "sdas8051 ... &&
  // sdld ...", where a bare 2>&1 would bind to the last program only. A >/dev/null inside the
  // command still drops just that program's standard output. The quotes keep the blank in the
  // folder's name together, so `dir` must not hold a single quote itself, and after a failed cd
  // nothing is run.
  std::string line = "cd '" + dir + "' && { " + command + " ; } 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(line.c_str(), "r");
  // A pipe that cannot be opened looks to the caller like a command that printed nothing.
  if (!p) return lines;
  std::string cur;
  // The character stays an int until it has been compared with EOF; as a char, the byte 0xFF could
  // be taken for the end of the output.
  for (int c; (c = fgetc(p)) != EOF;) {
    // Only the newline is removed. Empty lines are kept as empty strings, and a carriage return
    // stays at the end of its line.
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(c);
    }
  }
  // Output may stop without a final newline, and the unfinished line still counts. After a final
  // newline `cur` is empty, so no extra empty line is added.
  if (!cur.empty()) lines.push_back(cur);
  // The exit status is dropped on purpose of the callers' needs: most fixtures are broken and the
  // tools are expected to fail, so the tests judge the text alone.
  pclose(p);
  return lines;
}

// Used for the failure messages, so that a mismatch shows the complete tool output beside the two
// lists.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + "\n";
  return s;
}

// googletest builds a new fixture object for each test, so every test starts with its own folder
// and freshly written sources. What the tools write there, such as listings and object files,
// cannot reach another test.
class ToolMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no command is started in a
    // folder that could not be made.
    ASSERT_FALSE(tmp.path().empty());
    dir = tmp / "a b";  // a blank in the path the tools print
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    WriteFile(dir + "/syntax.c",
              "#include <8051.h>\n"
              "void main(void) {\n"
              "  int x = ;\n"
              "  P1 = y;\n"
              "}\n");
    WriteFile(dir + "/warn.c",
              "void main(void) {\n"
              "  char c = 1000;\n"
              "  while (1);\n"
              "}\n");
    // The closing quote of the include is in column 20 and the error is expected at column 21,
    // just behind it. The same line also yields a warning without a column.
    WriteFile(dir + "/include.c", "#include \"nothere.h\"\nvoid main(void) {}\n");
    WriteFile(dir + "/undef.c", "extern void missing(void);\nvoid main(void) { missing(); }\n");
    // The C part is valid, so the fault only shows when the generated assembler file is assembled.
    // The expected place is therefore in inline.asm, and its line number counts the lines SDCC
    // wrote ahead of the instruction; an SDCC that generates a different preamble moves it.
    WriteFile(dir + "/inline.c",
              "void main(void) {\n"
              "  __asm\n"
              "    movx q, r9\n"
              "  __endasm;\n"
              "}\n");
    WriteFile(dir + "/bad.asm",
              "\t.area CSEG (CODE)\n"
              "start:\n"
              "\tmov a, #1\n"
              "\tmovx q, r9\n"
              "\tljmp nowhere\n"
              "\tfoo bar\n"
              "\tsjmp start\n");
    // This one assembles without a message; the undefined symbol comes up when sdld links it.
    WriteFile(dir + "/und.asm", "\t.area CSEG (CODE)\nstart:\n\tljmp nowhere\n");
    WriteFile(dir + "/Makefile",
              "all: $(FNM).ihx\n"
              "%.ihx: %.c\n"
              "\tsdcc -mmcs51 $<\n");
    // The source is named through "..", so the place is right only if the path is first taken
    // against sub and then shortened to the folder above.
    WriteFile(dir + "/sub/Makefile",
              "all:\n"
              "\tsdcc -mmcs51 --debug ../syntax.c\n");
    // When the inner make fails the outer one fails too, which gives two make errors in one
    // output: sub/Makefile:2 from the inner and recurse.mk:2 from the outer.
    WriteFile(dir + "/recurse.mk",
              "all:\n"
              "\t$(MAKE) -C sub\n");
    WriteFile(dir + "/tabs.mk", "all:\n    echo spaces instead of a tab\n");
  }

  TempDir tmp{"qw-toolmsg"};
  // The folder with the blank in its name, set in SetUp. The expected places are built from it
  // because the temporary path differs between runs.
  std::string dir;
};

}  // namespace

// Real messages of sdcc, sdas8051, sdld and make, run in a folder whose path holds a blank.
// Each case lists every place expected in the whole output (nothing else may be taken
// for one) and, for messages without a place, the severities of the lines.
TEST_F(ToolMessages, RealToolOutput) {
  // The folder above "a b". Commands started here print paths that are right only if the scanner
  // follows make -C into the subfolder, or if the path was given in full.
  const std::string top = tmp.path();
  // Places and kinds are separate lists because a line can have a severity without a place: "make
  // nosuchtarget" yields no place but one Error. These are the severities of the line's form, not
  // its meaning: an undefined symbol is a Warning here and an error in MeaningOfRealOutput, and
  // the shell's complaint about an unknown program counts for nothing here.
  struct Case {
    const char* what;
    std::string folder;   // where the command runs and relative paths start
    std::string command;
    std::vector<std::string> places;
    std::vector<MsgKind> kinds;  // severities of the lines that have one, in order
  } cases[] = {
      {"sdcc, broken C, as the compile command runs it", dir,
       "sdcc -mmcs51 --debug --verbose --nolospre -o './' '" + dir + "/syntax.c'",
       {dir + "/syntax.c:3:11 error", dir + "/syntax.c:4:0 error"},
       {MsgKind::Error, MsgKind::Error}},
      {"sdcc, warning only", dir, "sdcc -mmcs51 -c warn.c", {dir + "/warn.c:2:0 warning"},
       {MsgKind::Warning}},
      {"sdcc, missing include (line and column)", dir, "sdcc -mmcs51 -c include.c",
       {dir + "/include.c:1:21 error", dir + "/include.c:1:0 warning"},
       {MsgKind::Error, MsgKind::Warning}},
      {"sdcc, broken inline assembler lands in the generated file", dir, "sdcc -mmcs51 -c inline.c",
       {dir + "/inline.asm:130:0 error"}, {MsgKind::Error}},
      {"sdas8051, broken assembler", dir, "sdas8051 -plosgff bad.asm",
       {dir + "/bad.asm:4:0 error", dir + "/bad.asm:6:0 error"},
       {MsgKind::Error, MsgKind::Error}},
      {"sdas8051, absolute path", top, "sdas8051 -plosgff '" + dir + "/bad.asm'",
       {dir + "/bad.asm:4:0 error", dir + "/bad.asm:6:0 error"},
       {MsgKind::Error, MsgKind::Error}},
      {"sdas8051, missing source", dir, "sdas8051 -plosgff missing.asm", {}, {MsgKind::Error}},
      {"sdcc links, undefined symbol", dir, "sdcc -mmcs51 undef.c", {}, {MsgKind::Warning}},
      {"sdld, undefined symbol", dir, "sdas8051 -plosgff und.asm && sdld -i und", {},
       {MsgKind::Warning}},
      {"make, missing target", dir, "make nosuchtarget", {}, {MsgKind::Error}},
      {"make, no rule for the file", dir, "make FNM=nosuch", {}, {MsgKind::Error}},
      {"make -C from the folder above: the places follow make into the folder", top,
       "make -C 'a b' FNM=syntax",
       {dir + "/syntax.c:3:11 error", dir + "/syntax.c:4:0 error", dir + "/Makefile:3:0 error"},
       {MsgKind::Error, MsgKind::Error, MsgKind::Error}},
      {"the same in German", top, "LANGUAGE=de make -C 'a b' FNM=syntax",
       {dir + "/syntax.c:3:11 error", dir + "/syntax.c:4:0 error", dir + "/Makefile:3:0 error"},
       {MsgKind::Error, MsgKind::Error, MsgKind::Error}},
      {"recursive make into a subfolder", dir, "make -f recurse.mk",
       {dir + "/syntax.c:3:11 error", dir + "/syntax.c:4:0 error", dir + "/sub/Makefile:2:0 error",
        dir + "/recurse.mk:2:0 error"},
       {MsgKind::Error, MsgKind::Error, MsgKind::Error, MsgKind::Error}},
      {"make, broken makefile", dir, "make -f tabs.mk", {dir + "/tabs.mk:2:0 error"},
       {MsgKind::Error}},
      {"the shell cannot find a program", dir, "nosuchprogram 2>&1", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> out = Capture(c.folder, c.command);
    // The scanner remembers make's folder from line to line, so each case needs its own, starting
    // in the folder where the command ran. The lines must be passed in the order they were
    // printed.
    MsgScanner scan(c.folder);
    std::vector<std::string> places;
    std::vector<MsgKind> kinds;
    for (const std::string& line : out) {
      MsgLine m = scan.Scan(line);
      if (m.has_place) places.push_back(Show(m));
      if (m.kind != MsgKind::Plain) kinds.push_back(m.kind);
    }
    // Comparing whole lists catches an extra place as well as a missing or misplaced one.
    EXPECT_EQ(places, c.places) << "output:\n" << Joined(out);
    EXPECT_EQ(kinds, c.kinds) << "output:\n" << Joined(out);
  }
}

// The assembler's listing marks the faulty lines with the error letter in its first
// column, the same lines its messages name.
TEST_F(ToolMessages, ListingMarksTheLinesTheMessagesName) {
  const std::vector<std::string> out = Capture(dir, "sdas8051 -plosgff bad.asm");
  std::vector<int> from_messages;
  for (const std::string& line : out) {
    // ClassifyLine is enough here, since only line numbers are compared and no folder has to be
    // resolved.
    MsgLine m = ClassifyLine(line);
    if (m.has_place) from_messages.push_back(m.line);
  }
  std::vector<int> marked;
  // The listing is written by the assembler run above, so it can only be read after Capture has
  // returned.
  const std::string listing = ReadFile(dir + "/bad.lst");
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    // A last row without a newline ends at the end of the text; `at` then lies one past the size
    // and the loop stops.
    if (end == std::string::npos) end = listing.size();
    const std::string row = listing.substr(at, end - at);
    at = end + 1;
    // Columns: error letters, address, code bytes, cycles, the source line number, a tab
    // and the source line.
    if (row.empty() || row[0] == ' ') continue;
    size_t tab = row.find('\t');
    if (tab == std::string::npos) continue;
    // The number is found backwards from the tab, because the columns ahead of it vary in content.
    // If the digits of 12 stand at positions 29 and 30, `last` is 30, `num` is 28, and the
    // substring from 29 with length 2 is "12".
    size_t last = row.find_last_not_of(' ', tab - 1);
    size_t num = row.find_last_not_of("0123456789", last);
    // The character before the tab is not a digit, so the row carries no source line number and
    // stoi would have nothing to read.
    if (num == last) continue;
    marked.push_back(std::stoi(row.substr(num + 1, last - num)));
  }
  EXPECT_EQ(marked, from_messages) << listing;
  // Pins the lines themselves; without this, two empty lists would agree and the comparison above
  // would pass.
  EXPECT_EQ(from_messages, (std::vector<int>{4, 6}));
}

// Fixed lines: the other forms of the tools, German make, gcc style, and lines that only
// look like places.
TEST(ToolMessageLines, Forms) {
  struct Case {
    const char* line;
    const char* place;  // "file:line:column kind" or "" for none
    MsgKind kind;
  } cases[] = {
      {"?ASxxxx-Error-<o> in line 6 of bad.asm", "bad.asm:6:0 error", MsgKind::Error},
      {"?ASxxxx-Warning in line 12 of a b.asm", "a b.asm:12:0 warning", MsgKind::Warning},
      {"?ASxxxx-Error-<cannot open> : \"missing.asm\"", "", MsgKind::Error},
      {"?ASlink-Warning-Undefined Global '_x' referenced by module 'm'", "", MsgKind::Warning},
      {"?ASlink-Error-Could not get 9 consecutive bytes in internal RAM for area DSEG.", "",
       MsgKind::Error},
      {"make: *** [Makefile:5: bad.ihx] Fehler 1", "Makefile:5:0 error", MsgKind::Error},
      {"make[1]: *** [sub/x.mk:12: all] Error 2", "sub/x.mk:12:0 error", MsgKind::Error},
      {"make: *** Keine Regel, um „nosuch“ zu erstellen.  Schluss.", "", MsgKind::Error},
      {"make: warning: jobserver unavailable", "", MsgKind::Warning},
      {"/usr/bin/make: *** No targets.  Stop.", "", MsgKind::Error},
      {"src/main.c:10:5: warning: unused variable 'x'", "src/main.c:10:5 warning", MsgKind::Warning},
      {"main.c:3: Warnung: implizite Deklaration", "main.c:3:0 warning", MsgKind::Warning},
      {"main.c:3:2: fatal error: x.h: No such file", "main.c:3:2 error", MsgKind::Error},
      {"main.c:7:1: note: declared here", "main.c:7:1 note", MsgKind::Note},
      {"In file included from main.c:2:", "main.c:2:0 note", MsgKind::Note},
      {"                 from lib/a.h:4,", "lib/a.h:4:0 note", MsgKind::Note},
      {"bad.c:3: error 1: syntax\r", "bad.c:3:0 error", MsgKind::Error},
      {"/abs/dir/x.c:7: error 20: Undefined identifier", "/abs/dir/x.c:7:0 error", MsgKind::Error},
      {"x.c:3:", "x.c:3:0 error", MsgKind::Error},
      // Lookalikes.
      {"12:30:45 Build gestartet", "", MsgKind::Plain},
      {"Zielfunk: Port /dev/ttyUSB0:115200: belegt", "", MsgKind::Plain},
      {"sh: 1: nosuchprog: not found", "", MsgKind::Plain},
      {"packihx: read 6 lines, wrote 4: OK.", "", MsgKind::Plain},
      {"sdcc: Calling preprocessor...", "", MsgKind::Plain},
      {"at 1: warning 117: unknown compiler option '--x' ignored", "", MsgKind::Plain},
      {"x.c:0: error", "", MsgKind::Plain},
      {"x.c:3x: error", "", MsgKind::Plain},
      {"x.c:12345678901: error", "", MsgKind::Plain},
      {" x.c:3: error", "", MsgKind::Plain},
      {"", "", MsgKind::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // No folder is involved, so the file name is expected exactly as the tool printed it, relative
    // or absolute.
    MsgLine m = ClassifyLine(c.line);
    EXPECT_EQ(m.has_place ? Show(m) : "", c.place);
    EXPECT_EQ(m.kind, c.kind);
  }
}

TEST(ToolMessageLines, MakeDirectoryLines) {
  // The path may itself contain a quote, as in '/p/it's', so it reaches to the last quote and not
  // to the next one. An unknown directory is still an Enter, with an empty path, and the same
  // words from gcc are no directory change.
  struct Case {
    const char* line;
    MsgLine::Dir dir;
    const char* path;
  } cases[] = {
      {"make: Entering directory '/p/a b'", MsgLine::Dir::Enter, "/p/a b"},
      {"make[2]: Leaving directory '/p/it's'", MsgLine::Dir::Leave, "/p/it's"},
      {"make: Verzeichnis \xE2\x80\x9E/p/x\xE2\x80\x9C wird betreten", MsgLine::Dir::Enter, "/p/x"},
      {"make[1]: Verzeichnis \xE2\x80\x9E/p/x\xE2\x80\x9C wird verlassen", MsgLine::Dir::Leave, "/p/x"},
      {"make: Entering an unknown directory", MsgLine::Dir::Enter, ""},
      {"gcc: Entering directory '/p'", MsgLine::Dir::Same, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MsgLine m = ClassifyLine(c.line);
    EXPECT_EQ(m.dir, c.dir);
    EXPECT_EQ(m.dir_path, c.path);
    EXPECT_FALSE(m.has_place);
  }
}

TEST(ToolMessageLines, ResolvePath) {
  // An absolute file ignores the folder, and ".." at the root stays at the root. For a relative
  // folder the surplus is kept: in "rel" with "../../a.c" the first ".." cancels "rel" and the
  // second remains, giving "../a.c". An empty folder leaves the name as it is.
  struct Case {
    const char* folder;
    const char* file;
    const char* out;
  } cases[] = {
      {"/p", "a.c", "/p/a.c"},
      {"/p/", "a.c", "/p/a.c"},
      {"/p", "/q/a.c", "/q/a.c"},
      {"/p/src", "../lib/u.c", "/p/lib/u.c"},
      {"/p", "./x//y/../a.c", "/p/x/a.c"},
      {"/", "../a.c", "/a.c"},
      {"", "a.c", "a.c"},
      {"rel", "../../a.c", "../a.c"},
      {"/p/a b", "c d.c", "/p/a b/c d.c"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.folder, c.file), c.out) << c.folder << " + " << c.file;
}

// Places are taken against the folder make is in at that point, and keep the other
// folders as second readings for lines that arrive out of order through the other pipe.
TEST(ToolMessageLines, ScannerFollowsMake) {
  MsgScanner scan("/start");
  // Before any line from make, the folder given to the constructor applies.
  EXPECT_EQ(scan.Scan("a.c:1: error").file, "/start/a.c");
  scan.Scan("make: Entering directory '/p'");
  scan.Scan("make[1]: Entering directory '/p/sub'");
  EXPECT_EQ(scan.Folder(), "/p/sub");
  MsgLine inner = scan.Scan("b.c:2: error 1: x");
  EXPECT_EQ(inner.file, "/p/sub/b.c");
  // The other readings go from the nearest enclosing folder outwards to the start.
  EXPECT_EQ(inner.also, (std::vector<std::string>{"/p/b.c", "/start/b.c"}));
  scan.Scan("make[1]: Leaving directory '/p/sub'");
  MsgLine late = scan.Scan("c.c:3: error 1: x");
  EXPECT_EQ(late.file, "/p/c.c");
  // The folder just left stays available as a second reading, ahead of the start folder, for a
  // compiler message that arrives after make's "Leaving" line.
  EXPECT_EQ(late.also, (std::vector<std::string>{"/p/sub/c.c", "/start/c.c"}));
  // An absolute path has one reading only, whatever folder make is in.
  EXPECT_TRUE(scan.Scan("/abs/d.c:4: error").also.empty());
  scan.Scan("make: Leaving directory '/p'");
  scan.Scan("make: Leaving directory '/p'");  // one too many stays at the start
  EXPECT_EQ(scan.Folder(), "/start");
}

namespace {

// KindName gives "none" for Ok as for Plain; here Ok needs a name of its own so that a success
// line and a line without meaning compare as different.
const char* MeaningName(MsgKind k) { return k == MsgKind::Ok ? "ok" : KindName(k); }

// The meanings of an output's lines that are not plain, in order.
std::vector<std::string> Meanings(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (MeaningOf(l) != MsgKind::Plain) out.push_back(MeaningName(MeaningOf(l)));
  return out;
}

}  // namespace

// What real tool output means, whichever stream it came on (both are captured as one):
// the packer's "OK", sdcc's messages without a place, the linker's undefined symbol, a
// program the shell cannot find.
TEST_F(ToolMessages, MeaningOfRealOutput) {
  // MeaningOf sees a line by itself, without a scanner or a folder. In the packer case the image
  // goes to /dev/null, so the expected "ok" has to come from what packihx prints on standard
  // error.
  struct Case {
    const char* what;
    std::string command;
    std::vector<std::string> meanings;
  } cases[] = {
      {"sdcc links, undefined symbol: the image jumps to nowhere", "sdcc -mmcs51 undef.c", {"error"}},
      {"sdld, undefined symbol, after echoing its options", "sdas8051 -plosgff und.asm && sdld -i und",
       {"error"}},
      {"sdcc, unknown option and a warning", "sdcc -mmcs51 --no-such-option -c warn.c",
       {"warning", "warning"}},
      {"sdcc, missing source", "sdcc -mmcs51 nofile.c", {"error"}},
      {"a warning, then the packer's OK",
       "sdcc -mmcs51 -c warn.c && sdcc -mmcs51 warn.rel && packihx warn.ihx >/dev/null", {"warning", "ok"}},
      {"the packer without an image", "packihx none.ihx", {"error"}},
      {"the shell cannot find a program", "nosuchprogram", {"error"}},
      {"the assembler, broken source", "sdas8051 -plosgff bad.asm", {"error", "error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> out = Capture(dir, c.command);
    EXPECT_EQ(Meanings(out), c.meanings) << "output:\n" << Joined(out);
  }
}

// A failed single-file assembler build as the compile command runs it: the linker and
// the packer complain about the files the assembler did not write; the first real error
// is the assembler's, at its place.
TEST_F(ToolMessages, FirstRealErrorOfAFailedBuild) {
  std::string line;
  // The steps are joined with ";" and not "&&", so the linker and the packer still run after the
  // assembler has failed and add their follow-up errors. A step whose output is not shown loses
  // its standard output only; its error messages are still captured.
  for (const CompileStep& s : CompileSteps(1, dir, dir + "/bad", dir + "/bad.asm"))
    line += s.line + (s.show_out ? " ; " : " >/dev/null ; ");
  // Every step ends in " ; " and Capture appends another one before the closing brace. Without a
  // command between them the shell would meet two semicolons in a row and reject the whole line.
  const std::vector<std::string> out = Capture(dir, line + "true");
  const int first = FirstRealError(out);
  // The result is used as an index below, and -1 stands for no error found, so the test has to
  // stop here in that case.
  ASSERT_GE(first, 0) << Joined(out);
  const MsgLine m = ClassifyLine(out[first]);
  EXPECT_TRUE(m.has_place) << out[first];
  EXPECT_EQ(m.line, 4) << out[first];
  std::vector<std::string> follow_ups;
  for (const std::string& l : out)
    if (IsFollowUpError(l)) follow_ups.push_back(l.substr(0, l.find(':')));
  // Only the text before the first colon is compared, as the rest names files in the temporary
  // folder. The linker's entry keeps the blank that stands before its colon, and the order is that
  // of the steps.
  EXPECT_EQ(follow_ups, (std::vector<std::string>{"?ASlink-Error-<cannot open> ", "packihx"}))
      << Joined(out);

  // Only follow-up errors: the first of them is what there is to see.
  const std::vector<std::string> link_only = Capture(dir, "sdld -i -u gone");
  ASSERT_GE(FirstRealError(link_only), 0) << Joined(link_only);
  EXPECT_TRUE(IsFollowUpError(link_only[FirstRealError(link_only)]));
  // The linker's echo and the packer's OK are no errors, so there is nothing to point at and the
  // result is -1.
  EXPECT_EQ(FirstRealError({"ASlink >> -i", "packihx: read 6 lines, wrote 4: OK."}), -1);
}

TEST(ToolMessageLines, Meanings) {
  // MeaningOf reads more into a line than ClassifyLine: "sh: 1: stcgal: not found" is an Error
  // here, while the same form is Plain in the Forms table. Words inside longer ones must not
  // count, as in "terror", "BOOK" and "Fehlerfrei", nor may summaries such as "Errors: 0".
  struct Case {
    const char* line;
    MsgKind kind;
  } cases[] = {
      {"packihx: read 6 lines, wrote 4: OK.", MsgKind::Ok},
      {"Writing flash ... OK", MsgKind::Ok},
      {"OK!", MsgKind::Ok},
      {"?ASlink-Warning-Undefined Global '_x' referenced by module 'm'", MsgKind::Error},
      {"?ASlink-Warning-Conflicting sdcc options:", MsgKind::Warning},
      {"at 1: warning 117: unknown compiler option '--x' ignored", MsgKind::Warning},
      {"at 1: error 258: Failed to open input file 'n.c'", MsgKind::Error},
      {"sh: 1: stcgal: not found", MsgKind::Error},
      {"bash: line 1: stcgal: command not found", MsgKind::Error},
      {"/bin/sh: 1: ./flash: Permission denied", MsgKind::Error},
      {"packihx: cannot open none.ihx", MsgKind::Error},
      {"*** ERROR: Insufficient ROM/EPROM/FLASH memory.", MsgKind::Error},
      {"ERROR: Couldn't get 200 bytes allocated in internal RAM for area ISEG.", MsgKind::Error},
      {"avrdude: error: program enable: target doesn't answer", MsgKind::Error},
      {"Serial port error: could not open port /dev/ttyUSB0", MsgKind::Error},
      {"Fehler: Port belegt", MsgKind::Error},
      {"Warnung: Takt unbekannt", MsgKind::Warning},
      {"x.c:3: warning 112: function 'f' implicit declaration", MsgKind::Warning},
      {"x.c:3: syntax error: token -> ';' ; column 5", MsgKind::Error},
      {"In file included from main.c:2:", MsgKind::Note},
      {"make: *** [Makefile:5: x.ihx] Error 1", MsgKind::Error},
      // Plain: lookalikes and the tools' chatter.
      {"sdcc: Calling preprocessor...", MsgKind::Plain},
      {"Zielfunk: Port /dev/ttyUSB0:115200: belegt", MsgKind::Plain},
      {"12:30:45 Build gestartet", MsgKind::Plain},
      {"Errors: 0", MsgKind::Plain},
      {"0 errors, 0 warnings", MsgKind::Plain},
      {"Fehlerfrei übersetzt", MsgKind::Plain},
      {"terror: nothing", MsgKind::Plain},
      {"BOOK", MsgKind::Plain},
      {"ASlink >> -i", MsgKind::Plain},
      {"removing bad.rel", MsgKind::Plain},
      {"Cannot open the pod bay doors", MsgKind::Plain},
      {"", MsgKind::Plain},
  };
  // The five kinds in the table have five different names, so comparing names is as strict as
  // comparing kinds and a failure prints readable words.
  for (const Case& c : cases) EXPECT_STREQ(MeaningName(MeaningOf(c.line)), MeaningName(c.kind)) << c.line;

  // A follow-up is a complaint about a file that an earlier step should have written: a .rel for
  // the linker, an .ihx for the packer. A library that cannot be opened is an error of its own, a
  // packer line without a file name does not qualify, and ".rel" inside a symbol's name must not
  // mislead the check. A trailing carriage return is tolerated.
  struct FollowUp {
    const char* line;
    bool follow_up;
  } follow[] = {
      {"?ASlink-Error-<cannot open> : \"x.rel\"", true},
      {"?ASlink-Error-<cannot open> : \"/p/a b/x.rel\"\r", true},
      {"packihx: cannot open /p/x.ihx", true},
      {"?ASlink-Error-<cannot open> : \"mylib.lib\"", false},
      {"packihx: cannot open", false},
      {"sdcc: cannot open x.c", false},
      {"?ASlink-Warning-Undefined Global '_x.rel' referenced by module 'm'", false},
  };
  for (const FollowUp& f : follow) EXPECT_EQ(IsFollowUpError(f.line), f.follow_up) << f.line;
}
