// Projects through their real handlers with the real SDCC tools: a project made from a
// folder of two C modules and one assembler module builds into one image that runs in
// s51, a touched header rebuilds only the modules that include it, an image too large
// for its part fails with the size line, the size line says what the linker's .mem says,
// every module's messages reach the pane with F8 over all of them, and the project file
// reloads into the same state after a restart and follows its own edits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/msgpane.h"
#include "commands/file_commands.h"
#include "commands/project_commands.h"
#include "commands/tool_commands.h"
#include "core/toolmsg.h"
#include "editor/MyEdi.h"
#include "editor/list_chooser.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "support/modal.h"
#include "support/s51.h"
#include "workspace/workspace.h"

namespace {

// The program: main.c toggles P1.0 through led.c and waits in delay.asm.
const char kMain[] =
    "#include <8052.h>\n"
    "#include \"led.h\"\n"
    "#include \"delay.h\"\n"
    "\n"
    "void main(void) {\n"
    "  for (;;) {\n"
    "    led_toggle();\n"
    "    delay();\n"
    "  }\n"
    "}\n";
const char kLedH[] = "void led_toggle(void);\n";
const char kLed[] =
    "#include <8052.h>\n"
    "#include \"led.h\"\n"
    "\n"
    "void led_toggle(void) { P1_0 = !P1_0; }\n";
const char kDelayH[] = "void delay(void);\n";
const char kDelayAsm[] =
    "\t.include \"timing.inc\"\n"
    "\t.module delay\n"
    "\t.globl _delay\n"
    "\t.area CSEG (CODE)\n"
    "_delay:\n"
    "\tmov r7,#LOOPS\n"
    "1$:\tdjnz r7,1$\n"
    "\tret\n";
const char kTiming[] = "LOOPS = 10\n";

// 9 KB of table: more than the 8 KB of the default part, the 8052.
const char kBig[] =
    "__code const unsigned char table[9216] = {1, 2, 3};\n"
    "void main(void) { volatile unsigned char x = table[100]; (void)x; for (;;); }\n";

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The number after `prefix` in `text`, -1 when `prefix` is not there.
long NumberAfter(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  if (at == std::string::npos) return -1;
  return strtol(text.c_str() + at + prefix.size(), nullptr, 0);
}

// What the linker's memory summary says, read straight from its text: the program
// memory's size, the internal RAM cells neither free nor stack, the external RAM and
// the bytes of stack.
struct MemFigures {
  long code = -1, iram = 0, xram = 0, stack = -1;
};
MemFigures ReadMem(const std::string& path) {
  MemFigures f;
  for (const std::string& l : Split(ReadFile(path))) {
    std::istringstream words(l);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (l.rfind("0x", 0) == 0 && l.size() > 6 && l[5] == '|') {
      // "0x00:|0|0|...|S|": one character a cell.
      for (size_t i = 6; i < l.size(); i += 2)
        if (l[i] != ' ' && l[i] != 'S' && l[i] != '|') ++f.iram;
    } else if (!w.empty() && w[0] == "ROM/EPROM/FLASH") {
      f.code = strtol(w[w.size() - 2].c_str(), nullptr, 10);
    } else if (w.size() >= 2 && (w[0] == "EXTERNAL" || w[0] == "PAGED")) {
      f.xram += strtol(w[w.size() - 2].c_str(), nullptr, 10);
    }
    if (l.rfind("Stack starts at", 0) == 0) f.stack = NumberAfter(l, ") with ");
  }
  return f;
}

// A stand-in for a flasher on PATH: writes its arguments, one a line, to `log`.
void FakeProgram(const std::string& bin, const std::string& name, const std::string& log) {
  mkdir(bin.c_str(), 0755);
  WriteFile(bin + "/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log + "'\n");
  chmod((bin + "/" + name).c_str(), 0755);
}

class Projects : public ::testing::Test {
 protected:
  void SetUp() override {
    full_path = getenv("PATH");
    dir = tmp / "blink";
    mkdir(dir.c_str(), 0755);
    for (const auto& f : std::vector<std::pair<const char*, const char*>>{
             {"main.c", kMain}, {"led.h", kLedH}, {"led.c", kLed}, {"delay.h", kDelayH},
             {"delay.asm", kDelayAsm}, {"timing.inc", kTiming}})
      WriteFile(dir + "/" + f.first, f.second);
    StartApp();
  }
  void TearDown() override { setenv("PATH", full_path.c_str(), 1); }

  // "Neues Projekt..." from main.c's folder, named `name`, with the folder's sources.
  void NewProject(const std::string& name = "blink") {
    ASSERT_NE(OpenTab(dir + "/main.c"), nullptr);
    dialogs.shown.clear();
    dialogs.inputs = {name.c_str()};
    dialogs.choices = {1};  // "Übernehmen"
    cb_NeuesProjekt(nullptr, nullptr);
    ASSERT_TRUE(Ws().project().IsOpen()) << Shown();
  }

  void RunTool(void (*command)(Fl_Widget*, void*)) {
    command(nullptr, nullptr);
    EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 180)) << "the tool did not end";
    Win()->messages()->Flush();
    Fl::flush();
  }

  std::vector<std::string> PaneLines() { return Split(BufText(Win()->messages()->TextBuffer())); }
  std::string Pane() { return BufText(Win()->messages()->TextBuffer()); }
  // The style letter of the last line of the pane.
  char LastLineStyle() {
    const std::string styles = BufText(Win()->messages()->StyleBuffer());
    return styles.size() >= 2 ? styles[styles.size() - 2] : 0;
  }

  std::string Shown() const {
    std::string all;
    for (const ShownDialog& d : dialogs.shown) all += d.kind + ": " + d.text + "\n";
    return all;
  }

  // The modules the last build compiled or assembled: the names of their sources.
  std::set<std::string> Built() {
    std::set<std::string> names;
    for (const std::string& l : PaneLines()) {
      const bool compile = l.rfind("$ sdcc ", 0) == 0 && l.find(" -c ") != std::string::npos;
      const bool assemble = l.rfind("$ sdas8051 ", 0) == 0;
      if (!compile && !assemble) continue;
      // The quoted words: sdcc's output folder and then the source; the assembler's source.
      std::vector<std::string> quoted;
      const std::regex word("'([^']*)'");
      for (std::sregex_iterator m(l.begin(), l.end(), word), end; m != end; ++m) quoted.push_back((*m)[1]);
      const std::string source = quoted.size() > (compile ? 1u : 0u) ? quoted[compile ? 1 : 0] : "";
      names.insert(source.substr(source.rfind('/') + 1));
    }
    return names;
  }

  // The file `path` (every file of the project's folder) exactly `age` seconds older
  // than the moment the test began.
  void Age(const std::string& path, int age) {
    timespec t[2] = {start, start};
    t[0].tv_sec -= age;
    t[1] = t[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
  }
  void AgeAll(int age) {
    for (const std::string& name : Split(ShellOutput("ls -A '" + dir + "'"))) Age(dir + "/" + name, age);
  }
  timespec start = [] {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  }();

  TempDir tmp{"qw-project"};
  std::string dir;
  std::string full_path;
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(Projects, ModulesOfBothKindsBecomeOneImageThatRuns) {
  NewProject();
  ProjectState& p = Ws().project();
  EXPECT_EQ(p.File(), dir + "/blink.qwp");
  EXPECT_EQ(p.Name(), "blink");
  EXPECT_EQ(p.Folder(), dir);
  EXPECT_EQ(p.ImageBase(), dir + "/blink");
  EXPECT_EQ(p.Sources(), (std::vector<std::string>{dir + "/delay.asm", dir + "/led.c", dir + "/main.c"}));
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - [blink] " + dir + "/main.c");
  // The question listed the folder's sources.
  ASSERT_EQ(dialogs.Texts("choice").size(), 1u);
  EXPECT_EQ(dialogs.Texts("choice")[0],
            "Die Quellen im Ordner --" + dir + "-- ins Projekt übernehmen?\n\ndelay.asm\nled.c\nmain.c");

  RunTool(cb_Uebersetzen);
  EXPECT_EQ(Built(), (std::set<std::string>{"delay.asm", "led.c", "main.c"})) << Pane();
  ASSERT_TRUE(FileExists(dir + "/blink.ihx")) << Pane();
  ASSERT_TRUE(FileExists(dir + "/blink.hex")) << Pane();
  S51Run run = RunInS51(dir + "/blink.hex");
  EXPECT_TRUE(run.ran) << run.output;
  EXPECT_TRUE(run.Toggled()) << "P1.0 should toggle through led.c; samples: " << run.samples.size();
  // Every step's output is in the project's log.
  const std::string log = ReadFile(dir + "/blink.log");
  EXPECT_NE(log.find("packihx: read"), std::string::npos) << log;

  // The last line is the size line, with the figures of the linker's memory summary.
  const std::vector<std::string> lines = PaneLines();
  ASSERT_FALSE(lines.empty());
  const MemFigures mem = ReadMem(dir + "/blink.mem");
  ASSERT_GT(mem.code, 0) << ReadFile(dir + "/blink.mem");
  const std::string want = "Code " + std::to_string(mem.code) + " von 8192 Byte (" +
                           std::to_string((mem.code * 100 + 4096) / 8192) + " %), interner RAM " +
                           std::to_string(mem.iram) + " von 256, externer RAM " +
                           std::to_string(mem.xram) + " von 0, Stack " + std::to_string(mem.stack) +
                           " Byte frei";
  EXPECT_EQ(lines.back(), want) << Pane();
  EXPECT_EQ(LastLineStyle(), MsgPane::ST_PLAIN);
  EXPECT_NE(Pane().find("Fertig nach"), std::string::npos);
  EXPECT_TRUE(dialogs.Texts("alert").empty()) << Shown();
}

TEST_F(Projects, OnlyModulesThatIncludeATouchedFileAreBuiltAgain) {
  NewProject();
  RunTool(cb_Uebersetzen);
  ASSERT_TRUE(FileExists(dir + "/blink.ihx")) << Pane();
  struct Case {
    const char* touched;  // "" for none
    std::set<std::string> built;
  } cases[] = {
      {"", {}},
      {"delay.h", {"main.c"}},
      {"led.h", {"led.c", "main.c"}},
      {"timing.inc", {"delay.asm"}},
      {"led.c", {"led.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("touched: ") + c.touched);
    AgeAll(100);
    if (*c.touched) Age(dir + "/" + c.touched, 50);
    RunTool(cb_Uebersetzen);
    EXPECT_EQ(Built(), c.built) << Pane();
    // The image is linked anew each time, from every module.
    EXPECT_TRUE(FileExists(dir + "/blink.hex")) << Pane();
    EXPECT_TRUE(RunInS51(dir + "/blink.hex").Toggled());
  }
}

TEST_F(Projects, AnImageTooLargeForThePartFailsWithTheSizeLine) {
  WriteFile(dir + "/big.c", kBig);
  struct Case {
    const char* name;
    bool project;
  } cases[] = {{"project", true}, {"single file", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetApp();
    if (c.project) {
      Project p;
      p.sources = {"big.c"};
      ASSERT_TRUE(Ws().project().Create(dir + "/big.qwp", p));
    } else {
      ASSERT_NE(OpenTab(dir + "/big.c"), nullptr);
    }
    RunTool(cb_Uebersetzen);
    const std::vector<std::string> lines = PaneLines();
    ASSERT_GE(lines.size(), 3u);
    // The size line last, in red, naming the limit; the limit in words before it.
    EXPECT_EQ(lines.back().rfind("Code ", 0), 0u) << Pane();
    EXPECT_NE(lines.back().find(" von 8192 Byte ("), std::string::npos) << lines.back();
    EXPECT_EQ(LastLineStyle(), MsgPane::ST_FAULT);
    EXPECT_NE(Pane().find("Code zu groß: "), std::string::npos) << Pane();
    EXPECT_NE(Pane().find("der Programmspeicher des 8052 hat 8192 Byte"), std::string::npos) << Pane();
    EXPECT_NE(Pane().find("Fehler ("), std::string::npos) << Pane();
    EXPECT_EQ(Pane().find("Fertig nach"), std::string::npos) << Pane();
    EXPECT_FALSE(FileExists(dir + "/big.hex"));
    // The first error is selected, and it is a real one.
    const std::string selected = SelectedText(Win()->messages()->TextBuffer());
    EXPECT_FALSE(selected.empty()) << Pane();
    EXPECT_EQ(MeaningOf(selected.substr(0, selected.find('\n'))), MsgKind::Error) << selected;
    EXPECT_FALSE(IsFollowUpError(selected)) << selected;
  }
}

TEST_F(Projects, EveryModulesMessagesReachThePaneAndF8GoesOverAllOfThem) {
  // led.c warns, main.c fails: both are compiled, nothing is linked.
  WriteFile(dir + "/led.c", std::string(kLed) + "unsigned char too_big = 300;\n");
  WriteFile(dir + "/main.c", std::string(kMain) + "int broken(void) { return undefined_name; }\n");
  NewProject();
  RunTool(cb_Uebersetzen);
  EXPECT_EQ(Built(), (std::set<std::string>{"delay.asm", "led.c", "main.c"})) << Pane();
  EXPECT_EQ(Pane().find("$ packihx"), std::string::npos) << "nothing linked after a failure\n" << Pane();
  std::set<std::string> files;
  for (size_t i = 0; i < Ws().job().Log().PlaceCount(); ++i) files.insert(Ws().job().Log().Place(i).file);
  EXPECT_EQ(files, (std::set<std::string>{dir + "/led.c", dir + "/main.c"})) << Pane();
  // The first error selected; F8 goes to it first, then on through the other module.
  const std::string selected = SelectedText(Win()->messages()->TextBuffer());
  EXPECT_NE(selected.find("main.c:11"), std::string::npos) << selected;
  struct Step {
    std::string file;
    int line;
  } steps[] = {{dir + "/main.c", 11}, {dir + "/led.c", 5}, {dir + "/main.c", 11}};
  for (const Step& s : steps) {
    PressShortcut(FL_F + 8);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(std::string(Active()->FPath), s.file);
    EXPECT_EQ(Active()->buffer()->count_lines(0, Active()->insert_position()) + 1, s.line);
  }
}

TEST_F(Projects, TheProjectReloadsIntoTheSameStateAfterARestart) {
  // Settings kept in a folder of the test's own, as start-up keeps them.
  auto keep = [this] {
    Ws().session().store().SetFolder(tmp / "config");
    Ws().session().Keep(true);
    Ws().project().LoadRecent();
  };
  mkdir((tmp / "config").c_str(), 0755);
  keep();
  NewProject();
  ASSERT_NE(OpenTab(dir + "/led.h"), nullptr);
  TargetSettings t;
  t.part = "STC89C52RC";
  t.model = MemoryModel::Large;
  t.clock_hz = 24000000;
  t.stack_reserve = 24;
  ASSERT_TRUE(Ws().target().Set(t));
  dialogs.inputs = {"true flash blink.hex"};
  RunTool(cb_Download);
  // What "Beenden" does before the program goes.
  ASSERT_TRUE(Ws().project().Store());
  Ws().session().Save();
  const Project before = Ws().project().Data();
  const std::string text = ReadFile(dir + "/blink.qwp");

  ResetApp();
  keep();
  EXPECT_FALSE(Ws().project().IsOpen());
  EXPECT_EQ(Ws().target().Current(), TargetSettings()) << "no project, the default";
  WhenShown([] {
    ListChooser* c = ListChooser::Showing();
    if (!c) return false;
    EXPECT_EQ(std::string(c->browser()->text(1)), "blink \xE2\x80\x93 " + ProjectFolder(Ws().project().Recent()[0]) + "/blink.qwp");
    c->Choose();
    return true;
  });
  cb_LetzteProjekte(nullptr, nullptr);
  ASSERT_TRUE(Ws().project().IsOpen()) << Shown();
  EXPECT_EQ(Ws().project().Data(), before);
  EXPECT_EQ(Ws().target().Current(), t);
  std::vector<std::string> tabs;
  for (const MyEdi* e : Ws().docs().All()) tabs.push_back(e->FPath);
  EXPECT_EQ(tabs, (std::vector<std::string>{dir + "/main.c", dir + "/led.h"}));
  EXPECT_EQ(std::string(Win()->label()), "Quarzwerk - [blink] " + dir + "/main.c");
  // Nothing changed: nothing is written, and the file reads the same.
  ASSERT_TRUE(Ws().project().Store());
  EXPECT_EQ(ReadFile(dir + "/blink.qwp"), text);
  // The command confirmed last comes first.
  dialogs.shown.clear();
  RunTool(cb_Download);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].extra, "true flash blink.hex");
}

TEST_F(Projects, TheProjectFollowsItsFileAndNeverOverwritesAnotherHand) {
  NewProject();
  const std::string file = dir + "/blink.qwp";
  // Edited and saved in the editor: the project follows at once.
  MyEdi* e = OpenTab(file);
  ASSERT_NE(e, nullptr);
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string text = BufText(e->buffer());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    e->buffer()->replace(static_cast<int>(at), static_cast<int>(at + from.size()), to.c_str());
    cb_Speichern(nullptr, nullptr);
  };
  edit("baustein = 8052", "baustein = AT89C2051");
  EXPECT_EQ(Ws().target().Current().part, "AT89C2051");
  EXPECT_TRUE(dialogs.Texts("alert").empty()) << Shown();

  // Saved with a mistake: told with the line; the project stays and the file is not
  // written over until it reads again.
  edit("baustein = AT89C2051", "baustein = Z80");
  ASSERT_EQ(dialogs.Texts("alert").size(), 1u) << Shown();
  EXPECT_EQ(dialogs.Texts("alert")[0].rfind("Projektdatei --" + file + "--, Zeile ", 0), 0u)
      << dialogs.Texts("alert")[0];
  EXPECT_EQ(Ws().target().Current().part, "AT89C2051");
  TargetSettings t = Ws().target().Current();
  t.clock_hz = 12000000;
  ASSERT_TRUE(Ws().target().Set(t));
  EXPECT_NE(ReadFile(file).find("baustein = Z80"), std::string::npos);
  edit("baustein = Z80", "baustein = AT89S52");
  EXPECT_EQ(Ws().target().Current().part, "AT89S52");

  // Changed by another program: asked first, "Nein" writes nothing.
  WriteFile(file, ReadFile(file) + "# changed elsewhere\n");
  dialogs.shown.clear();
  dialogs.choices = {0};
  t = Ws().target().Current();
  t.stack_reserve = 40;
  Ws().target().Set(t);
  ASSERT_EQ(dialogs.Texts("choice").size(), 1u) << Shown();
  EXPECT_EQ(dialogs.Texts("choice")[0],
            "Projektdatei --" + file + "-- wurde außerhalb von Quarzwerk geändert. Trotzdem überschreiben?");
  EXPECT_NE(ReadFile(file).find("# changed elsewhere"), std::string::npos);
}

TEST_F(Projects, DownloadOffersThePresetsAndRemembersTheCommand) {
  const std::string bin = tmp / "bin", log = tmp / "flasher.log";
  FakeProgram(bin, "stcgal", log);
  setenv("PATH", (bin + ":" + full_path).c_str(), 1);
  NewProject();
  TargetSettings t;
  t.part = "STC89C52RC";
  ASSERT_TRUE(Ws().target().Set(t));

  dialogs.shown.clear();
  RunTool(cb_Download);  // cancelled: remembers nothing
  ASSERT_EQ(dialogs.Texts("input"), std::vector<std::string>{"Befehl zum Download:"});
  EXPECT_EQ(dialogs.shown[0].extra, "Zielfunk '" + dir + "/blink.ihx'") << "the first proposal as before";
  EXPECT_EQ(dialogs.offers_label, "Vorlage:");
  const std::vector<std::string> offers = dialogs.OfferTexts();
  ASSERT_FALSE(offers.empty());
  // The presets for the part come first, with the port and the image filled in.
  const std::string stc89 = "stcgal -P stc89 -p '/dev/ttyUSB0' '" + dir + "/blink.ihx'";
  EXPECT_EQ(offers[0], stc89);
  EXPECT_NE(std::find(offers.begin(), offers.end(),
                      "avrdude -c usbasp -p 89s52 -U flash:w:'" + dir + "/blink.hex':i"),
            offers.end());

  dialogs.shown.clear();
  dialogs.inputs = {stc89.c_str()};
  RunTool(cb_Download);
  EXPECT_EQ(ReadFile(log), "-P\nstc89\n-p\n/dev/ttyUSB0\n" + dir + "/blink.ihx\n");
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Erfolgreich ausgeführt:\n" + stc89});
  EXPECT_NE(Pane().find("$ " + stc89), std::string::npos) << "the flasher's run is in the pane\n" << Pane();
  EXPECT_NE(ReadFile(dir + "/blink.qwp").find("befehl = " + stc89), std::string::npos);

  // Offered first next time; a flasher that is not installed is named with its source.
  setenv("PATH", full_path.c_str(), 1);
  dialogs.shown.clear();
  dialogs.inputs = {stc89.c_str()};
  unlink(log.c_str());
  RunTool(cb_Download);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].extra, stc89);
  EXPECT_EQ(dialogs.Texts("alert"),
            std::vector<std::string>{"Programm --stcgal-- ist nicht installiert (pip install stcgal)"});
  EXPECT_FALSE(FileExists(log)) << "nothing ran";

  // Without a project each folder keeps its own.
  Ws().project().Close();
  const std::string other = tmp / "other";
  mkdir(other.c_str(), 0755);
  struct Case {
    std::string file, answer;
  } cases[] = {{dir + "/main.c", "true one"}, {other + "/x.asm", "true two"}};
  for (const Case& c : cases) {
    ASSERT_NE(OpenTab(c.file, "nop\n"), nullptr);
    dialogs.inputs = {c.answer.c_str()};
    RunTool(cb_Download);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(OpenTab(c.file), nullptr);
    dialogs.shown.clear();
    RunTool(cb_Download);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].extra, c.answer);
  }
}
