// The build plan of a project: includes followed through a replaceable view of the disk,
// what is stale and why, the exact command lines; then real builds with SDCC in a folder
// whose path holds a blank and a dot: two C modules and an assembler module linked into
// one image that runs in s51, only the modules a touched header reaches built again, a
// broken module whose error comes first, and an assembler-only project linked by sdld.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/memreport.h"
#include "core/projectbuild.h"
#include "core/toolmsg.h"
#include "support/gui.h"
#include "support/s51.h"

namespace {

// A disk in memory: texts and times by path.
struct FakeDisk {
  std::map<std::string, std::pair<std::string, long>> files;  // path -> text, mtime (s)
  int reads = 0;

  void Put(const std::string& path, const std::string& text, long mtime) { files[path] = {text, mtime}; }
  BuildFiles View() {
    BuildFiles f;
    f.mtime = [this](const std::string& p, timespec* t) {
      auto it = files.find(p);
      if (it == files.end()) return false;
      *t = timespec{it->second.second, 0};
      return true;
    };
    f.read = [this](const std::string& p, std::string* text) {
      ++reads;
      auto it = files.find(p);
      if (it == files.end()) return false;
      *text = it->second.first;
      return true;
    };
    return f;
  }
};

std::vector<std::string> StaleSources(const std::vector<ModuleState>& states) {
  std::vector<std::string> out;
  for (const ModuleState& m : states)
    if (m.stale) out.push_back(m.source.substr(m.source.rfind('/') + 1));
  return out;
}

std::vector<std::string> Reasons(const std::vector<ModuleState>& states) {
  std::vector<std::string> out;
  for (const ModuleState& m : states) out.push_back(m.reason);
  return out;
}

// The modules a plan compiles or assembles, by file name.
std::vector<std::string> Built(const BuildPlan& plan) {
  std::vector<std::string> out;
  for (const BuildStep& s : plan.steps)
    if (!s.source.empty()) out.push_back(s.source.substr(s.source.rfind('/') + 1));
  return out;
}

// Runs a plan as the program will: the files it names removed first, then each step
// through the shell in order; after a failure only steps meant to run after one.
// True when every step that ran succeeded.
bool RunPlan(const BuildPlan& plan, const std::string& cwd) {
  for (const std::string& f : plan.remove_first) unlink(f.c_str());
  bool failed = false;
  for (const BuildStep& s : plan.steps) {
    if (failed && !s.after_failure) break;
    const std::string line = "cd '" + cwd + "' && " + StepShellLine(s.step);
    if (system(line.c_str()) != 0) failed = true;
  }
  return !failed;
}

// Sets the modification time of `path` to `seconds_ago` before now.
void Age(const std::string& path, long seconds_ago) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds_ago;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// The byte s51 shows for `addr` in an "ds" answer ("0x90 5a Z").
int SfrValue(const std::string& reply, unsigned addr) {
  char prefix[16];
  snprintf(prefix, sizeof prefix, "0x%02x ", addr);
  const size_t at = reply.find(prefix);
  unsigned v = 0;
  if (at == std::string::npos || sscanf(reply.c_str() + at + 5, "%x", &v) != 1) return -1;
  return static_cast<int>(v);
}

// The three-module project: main.c calls led_set() in led.c and asm_mark() in mark.asm;
// led.c drives P1, the assembler module P2 with a value from its include file.
void WriteThreeModules(const std::string& dir) {
  WriteFile(dir + "/config.h", "#define LED_VALUE 0x5a\n");
  WriteFile(dir + "/led.h", "#include \"config.h\"\nvoid led_set(unsigned char v);\n");
  WriteFile(dir + "/main.c",
            "#include <8052.h>\n"
            "#include \"led.h\"\n"
            "void asm_mark(void);\n"
            "void main(void) {\n"
            "  led_set(LED_VALUE);\n"
            "  asm_mark();\n"
            "  while (1);\n"
            "}\n");
  WriteFile(dir + "/led.c",
            "#include <8052.h>\n"
            "#  include   \"led.h\"\n"
            "void led_set(unsigned char v) { P1 = v; }\n");
  WriteFile(dir + "/mark.inc", "MARKVAL = 0xa5\n");
  WriteFile(dir + "/mark.asm",
            "\t.module mark\n"
            "\t.include \"mark.inc\"\n"
            "\t.globl _asm_mark\n"
            "\t.area CSEG (CODE)\n"
            "_asm_mark:\n"
            "\tmov p2,#MARKVAL\n"
            "\tret\n");
}

Project ThreeModules() {
  Project p;
  p.sources = {"main.c", "led.c", "mark.asm"};
  p.target.part = "AT89S52";
  return p;
}

}  // namespace

TEST(ProjectBuild, QuotedIncludes) {
  struct Case {
    SourceKind kind;
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {SourceKind::C,
       "#include \"a.h\"\n  #  include\t\"sub/b.h\" // c\n#include <8052.h>\n#include\"c.h\"\n"
       "#includes \"no.h\"\n#define X \"no.h\"\n#include \"open\n#include MACRO\n",
       {"a.h", "sub/b.h", "c.h"}},
      {SourceKind::Asm,
       "\t.include \"a.inc\"\n  .INCLUDE /b.inc/\n.incl 'c.inc'\n.included \"no\"\n; .include "
       "\"comment.inc\"\n\t.include\n",
       {"a.inc", "b.inc", "c.inc"}},
      {SourceKind::C, "\t.include \"a.inc\"\n", {}},
      {SourceKind::Asm, "#include \"a.h\"\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedIncludes(c.text, c.kind), c.names) << c.text;
}

// Includes followed through levels: beside the including file, else beside the source;
// files that include each other, and a chain longer than the limit.
TEST(ProjectBuild, IncludedFilesFollowsChainsAndCycles) {
  FakeDisk disk;
  disk.Put("/p/main.c", "#include \"inc/a.h\"\n#include \"missing.h\"\n", 1);
  disk.Put("/p/inc/a.h", "#include \"b.h\"\n#include \"top.h\"\n", 1);  // b.h beside it
  disk.Put("/p/inc/b.h", "#include \"a.h\"\n", 1);                      // a cycle
  disk.Put("/p/top.h", "#include \"inc/a.h\"\n", 1);                   // beside the source
  EXPECT_EQ(IncludedFiles("/p/main.c", disk.View()),
            (std::vector<std::string>{"/p/inc/a.h", "/p/inc/b.h", "/p/top.h"}));

  FakeDisk chain;
  chain.Put("/p/m.asm", ".include \"h0.inc\"\n", 1);
  for (int i = 0; i < 40; ++i)
    chain.Put("/p/h" + std::to_string(i) + ".inc", ".include \"h" + std::to_string(i + 1) + ".inc\"\n", 1);
  EXPECT_EQ(IncludedFiles("/p/m.asm", chain.View(), 5).size(), 5u);
  EXPECT_EQ(IncludedFiles("/p/m.asm", chain.View()).size(), 16u);
  EXPECT_LT(chain.reads, 40);
}

TEST(ProjectBuild, WhatIsStaleAndWhy) {
  FakeDisk disk;
  disk.Put("/p/main.c", "#include \"led.h\"\n", 100);
  disk.Put("/p/led.c", "#include \"led.h\"\n", 100);
  disk.Put("/p/util.c", "", 100);
  disk.Put("/p/mark.asm", ".include \"mark.inc\"\n", 100);
  disk.Put("/p/led.h", "", 100);
  disk.Put("/p/mark.inc", "", 100);
  const std::string small = "XH3\nH 1B areas 8 global symbols\nM x\nO -mmcs51 --model-small\n";
  disk.Put("/p/main.rel", small, 200);
  disk.Put("/p/led.rel", small, 200);
  disk.Put("/p/mark.rel", "XH3\nH 2 areas 1 global symbols\n", 200);
  Project p;
  p.sources = {"main.c", "led.c", "util.c", "mark.asm"};
  EXPECT_EQ(Reasons(ModuleStates("/p", p, disk.View())),
            (std::vector<std::string>{"", "", "util.rel fehlt", ""}));
  disk.Put("/p/util.rel", small, 200);
  EXPECT_TRUE(StaleSources(ModuleStates("/p", p, disk.View())).empty());

  disk.files["/p/led.h"].second = 300;
  EXPECT_EQ(Reasons(ModuleStates("/p", p, disk.View())),
            (std::vector<std::string>{"led.h ist neuer als main.rel", "led.h ist neuer als led.rel",
                                      "", ""}));
  disk.files["/p/led.h"].second = 100;
  disk.files["/p/mark.inc"].second = 300;
  EXPECT_EQ(StaleSources(ModuleStates("/p", p, disk.View())), std::vector<std::string>{"mark.asm"});
  disk.files["/p/mark.inc"].second = 100;
  disk.files["/p/util.c"].second = 300;
  EXPECT_EQ(Reasons(ModuleStates("/p", p, disk.View()))[2], "util.c ist neuer als util.rel");
  disk.files["/p/util.c"].second = 100;
  // Same second: not newer.
  disk.files["/p/led.h"].second = 200;
  EXPECT_TRUE(StaleSources(ModuleStates("/p", p, disk.View())).empty());

  // Another memory model: the C objects were compiled for the old one, the assembler's is
  // independent of it.
  p.target.model = MemoryModel::Large;
  EXPECT_EQ(StaleSources(ModuleStates("/p", p, disk.View())),
            (std::vector<std::string>{"main.c", "led.c", "util.c"}));
  EXPECT_EQ(Reasons(ModuleStates("/p", p, disk.View()))[0],
            "main.rel ist für ein anderes Speichermodell übersetzt");
  disk.files.erase("/p/main.c");
  EXPECT_EQ(Reasons(ModuleStates("/p", p, disk.View()))[0], "main.c fehlt");
}

// The lines, exactly, for a project in a folder with a blank and a quote in its path.
TEST(ProjectBuild, PlanLines) {
  FakeDisk disk;
  const std::string d = "/home/u/it's mine";
  disk.Put(d + "/main.c", "", 100);
  disk.Put(d + "/lib/led.c", "", 100);
  disk.Put(d + "/mark.asm", "", 100);
  disk.Put(d + "/lib/led.rel", "O -mmcs51 --model-small\n", 200);
  Project p;
  p.sources = {"main.c", "lib/led.c", "mark.asm"};
  p.target.part = "STC89C52RC";
  BuildPlan plan;
  std::string error;
  ASSERT_TRUE(PlanBuild(d + "/blink.qwp", p, disk.View(), &plan, &error)) << error;
  const std::string q = "'/home/u/it'\\''s mine";
  const std::string log = d + "/blink.log";
  std::vector<std::string> lines;
  for (const BuildStep& s : plan.steps) lines.push_back(StepShellLine(s.step));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "sdcc -mmcs51 --model-small --debug -c -o " + q + "/' " + q + "/main.c' 1>> " + q +
                    "/blink.log' 2>> " + q + "/blink.log'",
                "sdas8051 -plosgff " + q + "/mark.asm' 1>> " + q + "/blink.log' 2>> " + q +
                    "/blink.log'",
                "sdcc -mmcs51 --model-small --code-size 8192 --iram-size 256 --xram-size 256 --debug "
                "-o " + q + "/blink.ihx' " + q + "/main.rel' " + q + "/lib/led.rel' " + q +
                    "/mark.rel' 1>> " + q + "/blink.log' 2>> " + q + "/blink.log'",
                "packihx " + q + "/blink.ihx' > " + q + "/blink.hex' 2>> " + q + "/blink.log'"}));
  EXPECT_EQ(Built(plan), (std::vector<std::string>{"main.c", "mark.asm"}));
  EXPECT_TRUE(plan.steps[0].after_failure);
  EXPECT_TRUE(plan.steps[1].after_failure);
  EXPECT_FALSE(plan.steps[2].after_failure);
  EXPECT_FALSE(plan.steps[3].after_failure);
  EXPECT_EQ(plan.sdcc_writes, std::vector<std::string>{d + "/main.asm"});
  EXPECT_EQ(plan.remove_first, (std::vector<std::string>{d + "/blink.ihx", d + "/blink.hex",
                                                         d + "/blink.mem", log}));
  EXPECT_EQ(plan.mem, d + "/blink.mem");
  ASSERT_EQ(plan.modules.size(), 3u);
  EXPECT_EQ(plan.modules[1].object, d + "/lib/led.rel");

  // Assembler only: sdld links, with the sizes in its own terms.
  p.sources = {"mark.asm"};
  ASSERT_TRUE(PlanBuild(d + "/blink.qwp", p, disk.View(), &plan, &error)) << error;
  EXPECT_EQ(plan.steps[1].step.line, "sdld -n -i -u -M -m -I 0x100 -X 0x100 -C 0x2000 " + q +
                                         "/blink.ihx' " + q + "/mark.rel'");
}

TEST(ProjectBuild, PlanRefusals) {
  FakeDisk disk;
  disk.Put("/p/a.c", "", 1);
  disk.Put("/p/a.asm", "", 1);
  disk.Put("/p/b.c", "", 1);
  disk.Put("/p/sub/b.c", "", 1);
  disk.Put("/p/x\ny.c", "", 1);
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> sources;
    std::string error;
  } cases[] = {
      {"no sources", "/p/e.qwp", {}, "Das Projekt --e-- hat keine Quellen"},
      {"missing", "/p/e.qwp", {"a.c", "gone.c"},
       "Quelle --/p/gone.c-- gibt es nicht (oder sie ist keine Datei)"},
      {"same object", "/p/e.qwp", {"a.c", "b.c", "a.asm"},
       "Quellen --/p/a.c-- und --/p/a.asm-- ergäben beide --/p/a.rel--"},
      {"same file twice through another path", "/p/e.qwp", {"b.c", "sub/../b.c"},
       "Quellen --/p/b.c-- und --/p/b.c-- ergäben beide --/p/b.rel--"},
      {"line break in a source", "/p/e.qwp", {"x\ny.c"}, "Quelle --/p/x\ny.c--: Zeilenumbruch im Pfad"},
      {"line break in the project", "/p/e\nf.qwp", {"a.c"}, "Projekt --e\nf--: Zeilenumbruch im Pfad"},
      {"no name", "/p/.qwp", {"a.c"}, "Projekt ----: kein Name vor der Endung"},
  };
  for (const Case& c : cases) {
    Project p;
    p.sources = c.sources;
    BuildPlan plan;
    std::string error;
    EXPECT_FALSE(PlanBuild(c.file, p, disk.View(), &plan, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  Project p;
  p.sources = {"a.c"};
  p.target.part = "Eigenes";
  p.target.iram_size = 100;
  BuildPlan plan;
  std::string error;
  EXPECT_FALSE(PlanBuild("/p/e.qwp", p, disk.View(), &plan, &error));
  EXPECT_EQ(error, "Zielsystem: Interner RAM hat 128 oder 256 Byte");
}

// Two C modules and an assembler module become one image that runs; touching a header
// builds again only the modules that include it, another memory model only the C ones.
TEST(ProjectBuild, RealProjectBuildsRunsAndRebuildsWhatChanged) {
  TempDir tmp("qw-pbuild");
  const std::string dir = tmp / "my project.v1";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  WriteThreeModules(dir);
  Project p = ThreeModules();
  const std::string file = dir + "/blink.qwp";
  const BuildFiles disk = DiskFiles();
  BuildPlan plan;
  std::string error;
  ASSERT_TRUE(PlanBuild(file, p, disk, &plan, &error)) << error;
  EXPECT_EQ(Built(plan), (std::vector<std::string>{"main.c", "led.c", "mark.asm"}));
  ASSERT_TRUE(RunPlan(plan, tmp.path())) << ReadFile(plan.log);

  // The image runs: led.c has put the value of config.h on P1, the assembler module
  // the value of its include file on P2.
  std::string out;
  const std::vector<std::string> replies =
      S51Replies(plan.hex, {"step 3000", "ds 0x90 0x90", "ds 0xa0 0xa0"}, &out);
  EXPECT_EQ(SfrValue(replies[1], 0x90), 0x5a) << out;
  EXPECT_EQ(SfrValue(replies[2], 0xa0), 0xa5) << out;
  for (const char* f : {"blink.ihx", "blink.hex", "blink.map", "blink.mem", "blink.cdb", "main.rst",
                        "led.rst", "mark.rst"})
    EXPECT_TRUE(FileExists(dir + "/" + f)) << f;

  // The size line from the build's summary.
  MemUse use;
  ASSERT_TRUE(ReadMemReport(plan.mem, &use, &error)) << error;
  EXPECT_EQ(SizeLine(use, p.target).rfind("Code ", 0), 0u);
  EXPECT_EQ(SizeLine(use, p.target).find(" von 8192 Byte ("), std::to_string(use.code).size() + 5);
  EXPECT_TRUE(SizeProblems(use, p.target).empty()) << SizeLine(use, p.target);

  // Nothing changed: link and pack only.
  ASSERT_TRUE(PlanBuild(file, p, disk, &plan, &error)) << error;
  EXPECT_TRUE(Built(plan).empty());
  EXPECT_EQ(plan.steps.size(), 2u);

  // Sources and headers made old, objects newer; then one file touched at a time.
  auto age_all = [&] {
    for (const char* f : {"main.c", "led.c", "mark.asm", "led.h", "config.h", "mark.inc"})
      Age(dir + "/" + f, 200);
    for (const char* f : {"main.rel", "led.rel", "mark.rel"}) Age(dir + "/" + f, 100);
  };
  struct Touch {
    const char* file;
    std::vector<std::string> built;
  } touches[] = {
      {"led.h", {"main.c", "led.c"}},
      {"config.h", {"main.c", "led.c"}},  // through led.h
      {"mark.inc", {"mark.asm"}},
      {"led.c", {"led.c"}},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.file);
    age_all();
    Age(dir + "/" + t.file, 50);
    ASSERT_TRUE(PlanBuild(file, p, disk, &plan, &error)) << error;
    EXPECT_EQ(Built(plan), t.built);
    ASSERT_TRUE(RunPlan(plan, tmp.path())) << ReadFile(plan.log);
    ASSERT_TRUE(PlanBuild(file, p, disk, &plan, &error)) << error;
    EXPECT_TRUE(Built(plan).empty()) << "still stale after the build";
  }

  // The large model keeps variables in external RAM, which the STC89C52RC has.
  p.target.model = MemoryModel::Large;
  p.target.part = "STC89C52RC";
  ASSERT_TRUE(PlanBuild(file, p, disk, &plan, &error)) << error;
  EXPECT_EQ(Built(plan), (std::vector<std::string>{"main.c", "led.c"}));
  ASSERT_TRUE(RunPlan(plan, tmp.path())) << ReadFile(plan.log);
  const std::vector<std::string> large = S51Replies(plan.hex, {"step 3000", "ds 0x90 0x90"});
  EXPECT_EQ(SfrValue(large[1], 0x90), 0x5a);
}

// A broken module: every module is still compiled, nothing is linked, and the first real
// error in the log is the broken module's, with its place.
TEST(ProjectBuild, BrokenModuleStopsTheLink) {
  TempDir tmp("qw-pbuild");
  WriteThreeModules(tmp.path());
  WriteFile(tmp / "led.c", "#include \"led.h\"\nvoid led_set(unsigned char v) { P1 = ; }\n");
  const Project p = ThreeModules();
  BuildPlan plan;
  std::string error;
  ASSERT_TRUE(PlanBuild(tmp / "blink.qwp", p, DiskFiles(), &plan, &error)) << error;
  EXPECT_FALSE(RunPlan(plan, tmp.path()));
  EXPECT_TRUE(FileExists(tmp / "main.rel"));
  EXPECT_TRUE(FileExists(tmp / "mark.rel"));
  EXPECT_FALSE(FileExists(tmp / "blink.ihx"));
  const std::vector<std::string> log = Lines(ReadFile(plan.log));
  const int first = FirstRealError(log);
  ASSERT_GE(first, 0) << ReadFile(plan.log);
  const MsgLine m = ClassifyLine(log[first]);
  ASSERT_TRUE(m.has_place) << log[first];
  EXPECT_EQ(ResolvePath(tmp.path(), m.file), tmp / "led.c");
  EXPECT_EQ(m.line, 2);
}

// Assembler modules alone are linked by sdld; the image runs and the summary is there.
TEST(ProjectBuild, AssemblerOnlyProject) {
  TempDir tmp("qw-pbuild");
  WriteFile(tmp / "start.asm",
            "\t.area CSEG (ABS,CODE)\n"
            "\t.org 0\n"
            "\tljmp main\n"
            "\t.area MAIN (REL,CODE)\n"
            "main:\tmov sp,#0x40\n"
            "\tlcall put\n"
            "loop:\tsjmp loop\n");
  WriteFile(tmp / "put.a51",
            "\t.globl put\n"
            "\t.area MAIN (REL,CODE)\n"
            "put:\tmov p1,#0x3c\n"
            "\tret\n");
  Project p;
  p.sources = {"start.asm", "put.a51"};
  p.target.part = "AT89C2051";
  BuildPlan plan;
  std::string error;
  ASSERT_TRUE(PlanBuild(tmp / "two.qwp", p, DiskFiles(), &plan, &error)) << error;
  EXPECT_EQ(plan.steps[2].step.line.rfind("sdld ", 0), 0u);
  ASSERT_TRUE(RunPlan(plan, tmp.path())) << ReadFile(plan.log);
  const std::vector<std::string> r = S51Replies(plan.hex, {"step 20", "ds 0x90 0x90"});
  EXPECT_EQ(SfrValue(r[1], 0x90), 0x3c);
  MemUse use;
  ASSERT_TRUE(ReadMemReport(plan.mem, &use, &error)) << error;
  EXPECT_EQ(SizeLine(use, p.target),
            "Code 15 von 2048 Byte (1 %), interner RAM 0 von 128, externer RAM 0 von 0, Stack "
            "unbekannt");
}
