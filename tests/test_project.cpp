// The project file: its exact text, the round trip through a real file, what a hand-edited
// file may hold and the German message with the line when it holds something else, the
// paths it keeps, and the sources a folder offers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/project.h"
#include "support/gui.h"

namespace {

// The part, model, clock and stack reserve all differ from the defaults (8052, small, 11059200,
// 16), so a key lost in writing or reading shows up as a difference. Tests take a fresh copy by
// value and may change it freely.
Project Sample() {
  Project p;
  p.sources = {"main.c", "lib/led.c", "delay.asm", "../common/uart.a51"};
  p.target.part = "Eigenes";
  // The sizes and the clocks per cycle go with the part "Eigenes": kSampleText has code, iram,
  // xram and takte lines for it, while the text of a default project with part 8052 has none of
  // them.
  p.target.code_size = 12288;
  p.target.iram_size = 128;
  p.target.xram_size = 256;
  p.target.clocks_per_cycle = 1;
  p.target.model = MemoryModel::Medium;
  p.target.clock_hz = 22118400;
  p.target.stack_reserve = 24;
  p.download = "stcgal -P stc89 -p /dev/ttyUSB0 '/home/u/it'\\''s/blink.ihx'";
  // The last name looks like a key with a value. In [dokumente] a line is a plain path, so it must
  // come back whole, and the absolute path must stay absolute.
  p.documents = {"main.c", "lib/led.h", "/usr/share/sdcc/include/mcs51/8052.h", "notes = todo.txt"};
  return p;
}

// Compared byte for byte with the written text, so section order, key order, blank lines and the
// final line break are all part of the format. It must list the same values in the same order as
// Sample().
const char kSampleText[] =
    "# Quarzwerk-Projekt\n"
    "format = 1\n"
    "\n"
    "[quellen]\n"
    "main.c\n"
    "lib/led.c\n"
    "delay.asm\n"
    "../common/uart.a51\n"
    "\n"
    "[zielsystem]\n"
    "baustein = Eigenes\n"
    "modell = medium\n"
    "takt = 22118400\n"
    "stack = 24\n"
    "code = 12288\n"
    "iram = 128\n"
    "xram = 256\n"
    "takte = 1\n"
    "\n"
    "[download]\n"
    "befehl = stcgal -P stc89 -p /dev/ttyUSB0 '/home/u/it'\\''s/blink.ihx'\n"
    "\n"
    "[dokumente]\n"
    "main.c\n"
    "lib/led.h\n"
    "/usr/share/sdcc/include/mcs51/8052.h\n"
    "notes = todo.txt\n";

}  // namespace

TEST(ProjectFile, ExactTextAndRoundTrip) {
  const Project p = Sample();
  EXPECT_EQ(ProjectProblem(p), "");
  EXPECT_EQ(ProjectText(p), kSampleText);
  Project back;
  ProjectError e;
  ASSERT_TRUE(ParseProject(kSampleText, &back, &e)) << e.line << ": " << e.text;
  EXPECT_EQ(back, p);
  // A fresh project: defaults, nothing listed, no download command yet.
  const Project empty;
  // back still holds the sample here, so this also shows that parsing replaces the old lists,
  // target and command instead of adding to them.
  ASSERT_TRUE(ParseProject(ProjectText(empty), &back, &e)) << e.text;
  EXPECT_EQ(back, empty);
  EXPECT_EQ(ProjectText(empty),
            "# Quarzwerk-Projekt\nformat = 1\n\n[quellen]\n\n[zielsystem]\nbaustein = 8052\n"
            "modell = small\ntakt = 11059200\nstack = 16\n\n[download]\n\n[dokumente]\n");
}

// The file on disk reloads into the same state, as after a restart; saving again over it
// changes nothing, and a file that cannot be written says so and stays as it was.
TEST(ProjectFile, SaveAndLoad) {
  TempDir tmp("qw-project");
  const std::string path = tmp / "blink.qwp";
  std::string error;
  ASSERT_TRUE(SaveProject(path, Sample(), &error)) << error;
  EXPECT_EQ(ReadFile(path), kSampleText);
  Project back;
  ASSERT_TRUE(LoadProject(path, &back, &error)) << error;
  EXPECT_EQ(back, Sample());
  back.documents.pop_back();
  ASSERT_TRUE(SaveProject(path, back, &error)) << error;
  Project again;
  ASSERT_TRUE(LoadProject(path, &again, &error)) << error;
  EXPECT_EQ(again, back);

  // A project that would not read back the same is not written at all.
  Project bad = Sample();
  // Blanks around a line are dropped on reading, so this name would come back as "spaced.c", a
  // different file.
  bad.sources.push_back(" spaced.c");
  EXPECT_FALSE(SaveProject(path, bad, &error));
  EXPECT_EQ(error, "Projektdatei --" + path +
                       "-- nicht gespeichert: Quelle -- spaced.c-- beginnt oder endet mit Leerraum");
  // The file still holds the project with three documents from the last good save; the refusal
  // came before the file was touched.
  EXPECT_EQ(ReadFile(path), ProjectText(back));

  // The folder does not exist, so the project itself is fine and only the writing fails.
  const std::string nowhere = tmp / "no folder/blink.qwp";
  EXPECT_FALSE(SaveProject(nowhere, Sample(), &error));
  EXPECT_EQ(error, "Projektdatei --" + nowhere + "-- konnte nicht gespeichert werden!");
  EXPECT_FALSE(FileExists(nowhere));

  EXPECT_FALSE(LoadProject(tmp / "none.qwp", &back, &error));
  EXPECT_EQ(error, "Projektdatei --" + tmp / "none.qwp" + "-- gibt es nicht");
  // The path is the temporary folder itself: it exists but has no text to read, which gives a
  // different message from a missing file.
  EXPECT_FALSE(LoadProject(tmp.path(), &back, &error));
  EXPECT_EQ(error, "Projektdatei --" + tmp.path() + "-- kann nicht gelesen werden");
  WriteFile(tmp / "broken.qwp", "[quellen]\nmain.c\n[ziel]\n");
  EXPECT_FALSE(LoadProject(tmp / "broken.qwp", &back, &error));
  EXPECT_EQ(error, "Projektdatei --" + tmp / "broken.qwp" + "--, Zeile 3: unbekannter Abschnitt [ziel]");
}

// What a hand-edited file may hold: a byte-order mark, comments, blank lines, blanks
// around everything, CR LF line ends, sections in any order, keys missing (their
// defaults hold), a document listed twice (kept once).
TEST(ProjectFile, HandEditedFile) {
  // There is no format line, and [dokumente] comes before [quellen]; both are accepted. The escape
  // \xBF ends at the '#', which is not a hex digit, so the literal needs no split there.
  const char text[] =
      "\xEF\xBB\xBF# made by hand\r\n"
      "[dokumente]\r\n"
      "  a.c  \r\n"
      "a.c\r\n"
      "\r\n"
      "   # indented comment\r\n"
      "[zielsystem]\r\n"
      "  modell=large  \r\n"
      "takt = 12 MHz\r\n"
      "[quellen]\r\n"
      "\ta.c\r\n"
      "sub/B.ASM\r\n"
      "[download]\r\n"
      "befehl =   make flash  \r\n";
  Project p;
  ProjectError e;
  ASSERT_TRUE(ParseProject(text, &p, &e)) << e.line << ": " << e.text;
  // The ending is matched without regard to case, but the path keeps the spelling of the file.
  EXPECT_EQ(p.sources, (std::vector<std::string>{"a.c", "sub/B.ASM"}));
  EXPECT_EQ(p.documents, std::vector<std::string>{"a.c"});
  EXPECT_EQ(p.target.part, "8052");
  EXPECT_EQ(p.target.model, MemoryModel::Large);
  // The unit is worked into the number: "12 MHz" becomes 12000000 Hz.
  EXPECT_EQ(p.target.clock_hz, 12000000u);
  EXPECT_EQ(p.target.stack_reserve, 16u);
  EXPECT_EQ(p.download, "make flash");
}

TEST(ProjectFile, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* error;
  } cases[] = {
      {"[quellen]\nmain.c\n[ziel]\n", 3, "unbekannter Abschnitt [ziel]"},
      {"format = 2\n", 1, "Format 2 ist neuer als dieses Programm (kennt Format 1)"},
      {"format = x\n", 1, "Format --x-- ist keine Zahl"},
      {"name = blink\n", 1, "unbekannter Eintrag --name-- vor dem ersten Abschnitt"},
      {"main.c\n", 1, "erwartet wird „Name = Wert“: main.c"},
      {"[quellen]\nmain.c\nled.h\n", 3,
       "Quelle --led.h-- ist keine C- oder Assemblerdatei (.c, .asm, .a51, .s)"},
      {"[quellen]\nmain.c\n\nmain.c\n", 4, "Quelle --main.c-- steht doppelt in der Liste"},
      {"[zielsystem]\nbaustein = 8051\nmodell = tiny\n", 3,
       "Speichermodell --tiny-- gibt es nicht (small, medium, large)"},
      {"[zielsystem]\n# c\nstack\n", 3, "erwartet wird „Name = Wert“: stack"},
      {"[zielsystem]\nbaustein = Eigenes\niram = 128\nstack = 200\n", 1,
       "Stack-Reserve 200 Byte ist größer als der interne RAM"},
      {"[download]\nbefehl = x\nport = /dev/ttyS0\n", 3,
       "unbekannter Eintrag --port-- im Abschnitt [download]"},
      {"<<<<<<< HEAD\n", 1, "erwartet wird „Name = Wert“: <<<<<<< HEAD"},
  };
  for (const Case& c : cases) {
    // Starts from a filled project because some cases fail only after valid lines, such as main.c
    // before led.h. None of those may reach p when the file is refused.
    Project p = Sample();
    ProjectError e;
    EXPECT_FALSE(ParseProject(c.text, &p, &e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.text, c.error) << c.text;
    EXPECT_EQ(p, Sample()) << "changed by a refused file: " << c.text;
  }
  ProjectError e{7, "unbekannter Abschnitt [x]"};
  EXPECT_EQ(ProjectErrorText("/p/a.qwp", e), "Projektdatei --/p/a.qwp--, Zeile 7: unbekannter Abschnitt [x]");
  e.line = 0;
  EXPECT_EQ(ProjectErrorText("/p/a.qwp", e), "Projektdatei --/p/a.qwp--: unbekannter Abschnitt [x]");
}

TEST(ProjectFile, WhatCannotBeWritten) {
  struct Case {
    const char* what;
    Project p;
    const char* problem;
  };
  // Only the one entry differs from a default project, so a reported problem can come from nothing
  // else.
  auto with_source = [](const std::string& s) {
    Project p;
    p.sources = {s};
    return p;
  };
  auto with_document = [](const std::string& d) {
    Project p;
    p.documents = {d};
    return p;
  };
  Project twice;
  twice.sources = {"a.c", "a.c"};
  Project newline_command;
  // The text after the break would land on a line of its own in the file and no longer belong to
  // the befehl entry.
  newline_command.download = "stcgal x\nrm -rf y";
  Project bad_target;
  bad_target.target.part = "Z80";
  // The Latin-1 literals are split before "e.c" because 'e' is a hex digit and would otherwise be
  // read as part of the \xDF escape. An empty problem, as in the last case, means the project can
  // be written.
  const Case cases[] = {
      {"empty source", with_source(""), "Quelle ohne Namen"},
      {"line break", with_source("a\nb.c"), "Quelle --a\nb.c-- enthält einen Zeilenumbruch"},
      {"trailing blank", with_source("a.c "), "Quelle --a.c -- beginnt oder endet mit Leerraum"},
      {"comment sign", with_source("#a.c"), "Quelle --#a.c-- beginnt mit '#' oder '['"},
      {"section sign", with_document("[x].c"), "Dokument --[x].c-- beginnt mit '#' oder '['"},
      {"Latin-1", with_document("gr\xF6\xDF" "e.c"), "Dokument --gr\xF6\xDF" "e.c-- ist kein UTF-8"},
      {"header as source", with_source("a.h"),
       "Quelle --a.h-- ist keine C- oder Assemblerdatei (.c, .asm, .a51, .s)"},
      {"twice", twice, "Quelle --a.c-- steht doppelt in der Liste"},
      {"command", newline_command, "Der Download-Befehl enthält einen Zeilenumbruch"},
      {"target", bad_target, "Baustein --Z80-- ist unbekannt"},
      {"umlauts and blanks inside", with_source("Ärger mit Leer.c"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectProblem(c.p), c.problem) << c.what;
}

TEST(ProjectFile, PathsAndKinds) {
  // An entry may climb with "..", but a path that shares nothing but the root with the folder
  // stays absolute, as /usr/share/x.h does from /home/u. If the folder is the root itself, the
  // entry is relative: etc/x.c.
  struct Rel {
    const char* folder;
    const char* path;
    const char* entry;
  } rel[] = {
      {"/p", "/p/main.c", "main.c"},
      {"/p/", "/p/lib/led.c", "lib/led.c"},
      {"/p/proj", "/p/common/uart.c", "../common/uart.c"},
      {"/home/u/a/b", "/home/u/c.c", "../../c.c"},
      {"/home/u", "/usr/share/x.h", "/usr/share/x.h"},
      {"/p", "/p/./x/../y.c", "y.c"},
      {"/", "/etc/x.c", "etc/x.c"},
      {"/p", "/p", "."},
  };
  for (const Rel& r : rel) {
    EXPECT_EQ(ProjectRelative(r.folder, r.path), r.entry) << r.folder << " " << r.path;
    // Turning the entry back into a path must reach the same file. ProjectAbsolute with "/" only
    // tidies the expected path, since it is absolute already: /p/./x/../y.c becomes /p/y.c on both
    // sides.
    EXPECT_EQ(ProjectAbsolute(r.folder, ProjectRelative(r.folder, r.path)),
              ProjectAbsolute("/", r.path))
        << r.folder << " " << r.path;
  }
  EXPECT_EQ(ProjectName("/p/blink.qwp"), "blink");
  // Only the last ending is dropped, in either case, so the dot inside v1.2 stays.
  EXPECT_EQ(ProjectName("/p/v1.2.QWP"), "v1.2");
  EXPECT_EQ(ProjectFolder("/p/q r/blink.qwp"), "/p/q r");
  EXPECT_EQ(ProjectFolder("/blink.qwp"), "/");

  // The whole ending of the last path component decides: .cpp is not .c, and the dot in the folder
  // name v1.c does not make readme a C file. A bare ".c" still counts as C.
  struct Kind {
    const char* path;
    SourceKind kind;
  } kinds[] = {
      {"a.c", SourceKind::C},          {"A.C", SourceKind::C},          {"x/a.asm", SourceKind::Asm},
      {"a.A51", SourceKind::Asm},      {"a.s", SourceKind::Asm},        {"a.h", SourceKind::NoSource},
      {"a.cpp", SourceKind::NoSource},     {"v1.c/readme", SourceKind::NoSource}, {"c", SourceKind::NoSource},
      {".c", SourceKind::C},           {"a.inc", SourceKind::NoSource},
  };
  for (const Kind& k : kinds) EXPECT_EQ(SourceKindOf(k.path), k.kind) << k.path;
}

// The sources a folder offers: C and assembler files, also through links, sorted; no
// headers, folders, broken links or hidden files (the editor's save leftovers are hidden),
// nor the assembler files sdcc wrote beside the C sources it compiled.
TEST(ProjectFile, FolderSources) {
  TempDir tmp("qw-project");
  // main.asm and Zebra.s share their names with main.c and Zebra.c and so must be left out, while
  // b.asm, a.A51 and z.s have no C file beside them and stay.
  for (const char* name : {"main.c", "b.asm", "a.A51", "z.s", "led.h", "notes.txt", "Makefile",
                           ".main.c.qw123", ".hidden.c", "Zebra.c", "main.asm", "Zebra.s"})
    WriteFile(tmp / name, "x\n");
  // A folder whose name ends like a source: the name alone must not be enough.
  ASSERT_EQ(mkdir((tmp / "dir.c").c_str(), 0755), 0);
  // The link target is relative and is looked up from the folder that holds the link, so it finds
  // main.c there. The next link names a file that does not exist.
  ASSERT_EQ(symlink("main.c", (tmp / "link.c").c_str()), 0);
  ASSERT_EQ(symlink("gone.c", (tmp / "dangling.c").c_str()), 0);
  // The order is by byte value, so the capital Z of Zebra.c comes before the small letters.
  EXPECT_EQ(FolderSources(tmp.path()),
            (std::vector<std::string>{"Zebra.c", "a.A51", "b.asm", "link.c", "main.c", "z.s"}));
  // A folder that cannot be found gives an empty list, the same answer as a folder without
  // sources.
  EXPECT_TRUE(FolderSources(tmp / "missing").empty());
}
