// Find in files on real folders: which files a folder's sources are, what is found in
// them (case, umlauts, CP1252 files, long lines, files that cannot be read), the places
// the message recogniser takes, and slices of any size giving the same result as one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/findfiles.h"
#include "core/toolmsg.h"
#include "support/gui.h"

namespace {

// A path outside `folder` is kept whole, so it shows up in a comparison. The slash belongs to the
// prefix: with folder /t/a, /t/a/sub/x.c becomes sub/x.c while /t/ab/x.c stays as it is.
std::vector<std::string> Names(const std::vector<std::string>& paths, const std::string& folder) {
  std::vector<std::string> v;
  for (const std::string& p : paths) v.push_back(p.substr(0, folder.size() + 1) == folder + "/" ? p.substr(folder.size() + 1) : p);
  return v;
}

// A message begins with its file's path, so Names can cut the folder off and the expected texts
// need not know the temporary folder.
std::vector<std::string> Messages(const FindInFiles& f, const std::string& folder) {
  std::vector<std::string> v;
  for (const FileHit& h : f.Hits()) v.push_back(Names({h.Message()}, folder)[0]);
  return v;
}

// Runs the search to its end in steps of `budget`, checking that the progress only grows.
void RunToEnd(FindInFiles& f, size_t budget) {
  uint64_t last = 0;
  // Step returns false once nothing is left to do. A failed ASSERT leaves just this helper; the
  // calling test goes on.
  for (int steps = 0; f.Step(budget); ++steps) {
    ASSERT_GE(f.BytesDone(), last);
    ASSERT_LE(f.BytesDone(), f.BytesTotal());
    last = f.BytesDone();
    // Progress may stand still between steps, so this bound is what stops a search that never
    // ends.
    ASSERT_LT(steps, 10000000);
  }
  EXPECT_TRUE(f.Done());
  EXPECT_EQ(f.BytesDone(), f.BytesTotal());
}

}  // namespace

TEST(FindFiles, SourceNames) {
  for (const char* yes : {"a.c", "a.h", "main.asm", "x.a51", "regs.inc", "start.s", "LOUD.ASM", "Mixed.Inc", "a.b.c"})
    EXPECT_TRUE(IsSourceName(yes)) << yes;
  // The last dot decides: a.b.c above is a source, a.c.orig is none. A name is needed before the
  // dot, which .c lacks.
  for (const char* no : {"a.cpp", "a.hex", "a.ihx", "a.lst", "Makefile", "c", ".c", "a.", "a.asm~", "a.c.orig"})
    EXPECT_FALSE(IsSourceName(no)) << no;
}

TEST(FindFiles, ListsAFoldersSources) {
  TempDir tmp;
  for (const char* d : {"sub", "sub/deeper", ".git", "folder.c"}) ASSERT_EQ(mkdir((tmp / d).c_str(), 0700), 0);
  for (const char* f : {"b.c", "a.asm", "C.H", "d.a51", "e.inc", "f.s", "g.txt", "h.cpp", ".hidden.c",
                        "sub/x.c", "sub/deeper/y.inc", "sub/z.txt", ".git/obj.c", "folder.c/inner.s"})
    WriteFile(tmp / f, "nop\n");
  // Targets are relative to the link's own folder. The link to a file is listed; the link to a
  // folder, the dangling one and the pipe are not.
  ASSERT_EQ(symlink("b.c", (tmp / "link.c").c_str()), 0);
  ASSERT_EQ(symlink("sub", (tmp / "linked-folder").c_str()), 0);
  ASSERT_EQ(symlink("gone.c", (tmp / "dangling.c").c_str()), 0);
  ASSERT_EQ(mkfifo((tmp / "pipe.c").c_str(), 0600), 0);

  EXPECT_EQ(Names(ListSourceFiles(tmp.path()), tmp.path()),
            (std::vector<std::string>{"C.H", "a.asm", "b.c", "d.a51", "e.inc", "f.s", "link.c"}));
  // The trailing slash must not be doubled, or Names would leave /C.H. A folder's own files come
  // before those of its subfolders, and linked-folder is not entered.
  EXPECT_EQ(Names(ListSourceFiles(tmp.path() + "/", true), tmp.path()),
            (std::vector<std::string>{"C.H", "a.asm", "b.c", "d.a51", "e.inc", "f.s", "link.c", "folder.c/inner.s",
                                      "sub/x.c", "sub/deeper/y.inc"}));
  EXPECT_TRUE(ListSourceFiles(tmp / "missing").empty());
}

TEST(FindFiles, FindsEachLineOnceAsAPlace) {
  TempDir tmp;
  WriteFile(tmp / "main.asm", "start:\tMOV A,#1\n\tmov a,#2 ; mov twice\n\tnop\nMoVe\n");
  WriteFile(tmp / "crlf.c", "int x;\r\nint mov_y;\r\n");
  WriteFile(tmp / "umlaut.c", "// Größe\n// GRÖSSE\n// GRÖßE\n");
  // The literal is split after \xDF because a hex escape takes in the hex digits that follow, and
  // e is one.
  WriteFile(tmp / "latin.c", "// Gr\xF6\xDF" "e in CP1252\n");  // not UTF-8: read as CP1252
  // ESC, DEL and a lone CR become blanks in the message, and the CR starts no new line.
  WriteFile(tmp / "ctrl.s", "a\x1b" "mov\x7f" "b\rc mov\n");
  // 150 + 3 + 46 = 199 bytes come before the two-byte ä. The message is cut ahead of it, so no
  // half character precedes the ellipsis.
  WriteFile(tmp / "long.c", std::string(150, 'x') + "mov" + std::string(46, 'y') + "ä" + std::string(100, 'z') + "\n");
  // The length 4 keeps the NUL; without it the string would end after mov.
  WriteFile(tmp / "nul.c", std::string("mov\0", 4));
  ASSERT_EQ(mkfifo((tmp / "fifo.asm").c_str(), 0600), 0);
  WriteFile(tmp / "big.asm", std::string(5000, ' ') + "mov\n");
  std::vector<std::string> files;
  for (const char* f : {"main.asm", "crlf.c", "missing.c", "fifo.asm", "nul.c", "ctrl.s", "long.c", "big.asm"})
    files.push_back(tmp / f);

  // 4096 limits the file size: big.asm has 5000 + 4 = 5004 bytes and is skipped although it holds
  // a match.
  FindInFiles find(files, "MOV", 4096);
  RunToEnd(find, 1 << 20);
  EXPECT_EQ(Messages(find, tmp.path()),
            (std::vector<std::string>{
                "main.asm:1: start:\tMOV A,#1",
                "main.asm:2: \tmov a,#2 ; mov twice",
                "main.asm:4: MoVe",
                "crlf.c:2: int mov_y;",
                "ctrl.s:1: a mov b c mov",
                "long.c:1: " + std::string(150, 'x') + "mov" + std::string(46, 'y') + "\xE2\x80\xA6",
            }));
  ASSERT_EQ(find.Skipped().size(), 4u);
  EXPECT_EQ(find.Skipped()[0].why, READ_MISSING);
  EXPECT_EQ(find.Skipped()[1].why, READ_NOT_REGULAR);
  EXPECT_EQ(find.Skipped()[2].why, READ_HAS_NUL);
  EXPECT_EQ(find.Skipped()[3].why, READ_TOO_LARGE);
  EXPECT_EQ(find.Skipped()[3].file, tmp / "big.asm");
  // Where the match lies in the text, and every message is a place for F8.
  EXPECT_EQ(find.Hits()[1].start, 17u);
  EXPECT_EQ(find.Hits()[1].end, 20u);
  for (const FileHit& h : find.Hits()) {
    MsgLine m = ClassifyLine(h.Message());
    EXPECT_TRUE(m.has_place) << h.Message();
    EXPECT_EQ(m.file, h.file);
    EXPECT_EQ(m.line, h.line);
  }

  // German letters in either case, also in a file that is CP1252 on disk; ß is not SS.
  FindInFiles umlaut({tmp / "umlaut.c", tmp / "latin.c"}, "GRÖßE");
  RunToEnd(umlaut, 1 << 20);
  EXPECT_EQ(Messages(umlaut, tmp.path()),
            (std::vector<std::string>{"umlaut.c:1: // Größe", "umlaut.c:3: // GRÖßE", "latin.c:1: // Größe in CP1252"}));
}

// Small folders of random files: slices of any size find what one step finds, which is
// what a plain line-by-line comparison finds; a cancel keeps what was found.
TEST(FindFiles, SlicesOfAnySizeFindTheSame) {
  TempDir tmp;
  std::mt19937 rng(28);
  // "mo" followed by "v" makes a match out of two words.
  const char* const kWords[] = {"mov", "MOV", "Mov", "nop", "acall", "mo", "v", " ", "\n", "\n", "\t", "movx"};
  std::vector<std::string> want;
  for (int f = 0; f < 40; ++f) {
    std::string text;
    for (size_t n = rng() % (f % 10 == 0 ? 20000 : 600); n > 0; --n) text += kWords[rng() % std::size(kWords)];
    // Starting at 100 keeps the numbers three digits long, so the sorted file list has the order
    // in which `want` is filled; f10 would sort before f2.
    const std::string name = "f" + std::to_string(100 + f) + ".asm";
    WriteFile(tmp / name, text);
    // The lines that hold "mov" in any case, compared letter by letter.
    size_t line = 1, start = 0;
    // Running to i == size also takes in a last line without a line end: "nop\nmov" is cut at 3
    // and at 7.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\n') continue;
      std::string l = text.substr(start, i - start);
      for (char& c : l) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      if (l.find("mov") != std::string::npos) want.push_back(name + ":" + std::to_string(line));
      ++line;
      start = i + 1;
    }
  }
  auto places = [&tmp](const FindInFiles& f) {
    std::vector<std::string> v;
    for (const FileHit& h : f.Hits()) v.push_back(Names({h.file}, tmp.path())[0] + ":" + std::to_string(h.line));
    return v;
  };
  const std::vector<std::string> files = ListSourceFiles(tmp.path());
  ASSERT_EQ(files.size(), 40u);
  // The smallest budgets can stop inside a word; 1 << 30 exceeds the size of all the files
  // together.
  for (size_t budget : {size_t{1}, size_t{7}, size_t{100}, size_t{4096}, size_t{100000}, size_t{1} << 30}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    FindInFiles find(files, "mOv");
    RunToEnd(find, budget);
    EXPECT_EQ(places(find), want);
    EXPECT_EQ(find.HitCount(), want.size());
    EXPECT_TRUE(find.Skipped().empty());
  }

  // The last argument caps the hits that are kept, while HitCount goes on counting.
  FindInFiles cut(files, "mov", kMaxTextLength, 5);
  RunToEnd(cut, 1 << 20);
  EXPECT_EQ(cut.Hits().size(), 5u);
  EXPECT_EQ(cut.HitCount(), want.size());

  FindInFiles cancelled(files, "mov");
  while (cancelled.FilesDone() < 20) ASSERT_TRUE(cancelled.Step(3000));
  cancelled.Cancel();
  const std::vector<std::string> so_far = places(cancelled);
  // After Cancel, Step does no more work and the hits stay as they were.
  EXPECT_FALSE(cancelled.Step(1 << 20));
  EXPECT_TRUE(cancelled.Done());
  EXPECT_TRUE(cancelled.Cancelled());
  EXPECT_EQ(places(cancelled), so_far);
  // Without a hit the comparison below would hold for an empty list and prove nothing.
  ASSERT_FALSE(so_far.empty());
  EXPECT_EQ(so_far, std::vector<std::string>(want.begin(), want.begin() + static_cast<long>(so_far.size())));
  // A cancelled search stops short of the total, so RunToEnd, which expects both to be equal, does
  // not fit here.
  EXPECT_LT(cancelled.BytesDone(), cancelled.BytesTotal());
}

TEST(FindFiles, EmptyTextFindsNothing) {
  TempDir tmp;
  WriteFile(tmp / "a.c", "x\n");
  // An empty text would otherwise match on every line; the search is over at the first Step.
  FindInFiles find({tmp / "a.c"}, "");
  EXPECT_FALSE(find.Step(100));
  EXPECT_TRUE(find.Done());
  EXPECT_TRUE(find.Hits().empty());
}

// A text given for a file is searched instead of the file: the editor's text of a
// document with unsaved changes, also one whose file is gone.
TEST(FindFiles, GivenTextsStandForTheirFiles) {
  TempDir tmp;
  WriteFile(tmp / "a.asm", "\tmov a,#1\n");
  WriteFile(tmp / "b.asm", "\tmov b,#2\n");
  FindInFiles find({tmp / "a.asm", tmp / "b.asm", tmp / "gone.asm"}, "mov");
  find.GiveText(tmp / "a.asm", "; edited\n\tnop\n\tMOV a,#3\n");
  find.GiveText(tmp / "gone.asm", "mov");
  RunToEnd(find, 7);
  EXPECT_EQ(Messages(find, tmp.path()),
            (std::vector<std::string>{"a.asm:3: \tMOV a,#3", "b.asm:1: \tmov b,#2", "gone.asm:1: mov"}));
  EXPECT_TRUE(find.Skipped().empty());
}
