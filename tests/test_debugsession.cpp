// The debugger as a user drives it, with the real SDCC and s51: the two-module C program
// built by its makefile stepped over, into and out of the call into the other module, a
// breakpoint there hit, watches (a global int, a local char array, a structure) and the
// locals through changes, the stack growing and shrinking in the internal RAM, the
// external RAM of the large model, a byte edited in place, the time of a delay loop at
// the target's clock, the assembler program's .ds areas, breakpoints on lines without
// code, "Läuft…" while it runs, the watches kept per image and the editor's context menu.
#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/debugpane.h"
#include "app/mainwindow.h"
#include "app/memtable.h"
#include "app/sfrtable.h"
#include "app/watchtable.h"
#include "commands/project_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "core/cdb.h"
#include "core/cycletime.h"
#include "editor/MyEdi.h"
#include "support/debugfix.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/harness.h"
#include "workspace/debugmodel.h"
#include "workspace/workspace.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

DebugSession& D() { return Ws().debugger(); }
DebugPane* P() { return Win()->debug_pane(); }
const DebugModel& M() { return D().Model(); }

bool Until(const std::function<bool()>& done, double seconds = 30) { return PumpUntil(done, seconds); }

std::string PaneMessage() { return P()->Message()->label() ? P()->Message()->label() : ""; }

// A key that makes the session stop again: true once the new stop is shown.
bool Press(int key, int state = 0) {
  const size_t before = D().StopsShown();
  PressShortcut(key, state);
  return Until([&] { return D().StopsShown() > before && D().Standing(); });
}

void CursorToLine(MyEdi* e, int line) { e->insert_position(e->buffer()->skip_lines(0, line - 1)); }

// The row of `rows` named `name` at level 0, as "hex dec" or its note; "(none)" without one.
std::string Value(const std::vector<WatchRow>& rows, const std::string& name, bool* changed = nullptr) {
  for (const WatchRow& r : rows)
    if (r.depth == 0 && r.name == name) {
      if (changed) *changed = r.changed;
      return r.note.empty() ? r.hex + " " + r.dec : r.note;
    }
  return "(none)";
}

std::vector<std::string> Calls() {
  std::vector<std::string> f;
  for (const CallRow& c : M().calls) f.push_back(c.function);
  return f;
}

std::string FileOf(const MyEdi* e) {
  const std::string p = e ? e->FPath : "";
  return p.substr(p.rfind('/') + 1);
}

class DebugUse : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  void TearDown() override {
    if (D().Active()) {
      D().Quit();
      Until([] { return !D().Active(); }, 10);
    }
  }
  // The two-module C program built by its makefile, dbg_main.c opened; with the session
  // started and standing at main.
  MyEdi* StartModules(const std::string& model = "") {
    BuildModules(tmp, model);
    MyEdi* e = OpenTab(tmp / "dbg_main.c");
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    EXPECT_TRUE(Press(FL_F + 5)) << PaneMessage();
    return e;
  }
  // Steps over until the PC is on `line` of `e` (at most `limit` steps).
  bool OverTo(MyEdi* e, int line, int limit = 12) {
    for (int i = 0; i < limit && D().PcLine(e) != line; ++i)
      if (!Press(FL_F + 10)) return false;
    return D().PcLine(e) == line;
  }
  TempDir tmp{"qw-dbguse"};
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(DebugUse, StepsOverIntoAndOutOfTheOtherModule) {
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  // A C program starts stopped at main, its start-up code run.
  const int first = MarkerLine("dbg_main.c", "name[0] = 'a';");
  EXPECT_EQ(D().PcLine(main_c), first);
  EXPECT_EQ(PaneMessage().rfind("Geladen und bis main gelaufen: PC ", 0), 0u) << PaneMessage();
  EXPECT_NE(PaneMessage().find("dbg_main.c Zeile " + std::to_string(first)), std::string::npos);
  const unsigned sp_main = M().cpu.sp;

  // Over the call of helper(), line by line, to the call of outer().
  const int call_outer = MarkerLine("dbg_main.c", "@call-outer");
  ASSERT_TRUE(OverTo(main_c, call_outer)) << PaneMessage();
  EXPECT_EQ(M().cpu.sp, sp_main);
  // Into outer(), into led_set() in the other source, which opens.
  const int call_led = MarkerLine("dbg_main.c", "@call-led");
  ASSERT_TRUE(Press(FL_F + 11));
  EXPECT_EQ(D().PcLine(main_c), call_led);
  ASSERT_TRUE(Press(FL_F + 11));
  MyEdi* led_c = Active();
  ASSERT_EQ(FileOf(led_c), "dbg_led.c") << "the PC's source opens and shows";
  EXPECT_EQ(D().Document(), led_c);
  EXPECT_EQ(D().PcLine(led_c), MarkerLine("dbg_led.c", "void led_set"));
  EXPECT_EQ(D().PcLine(main_c), 0) << "the PC is framed in one source only";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"led_set", "outer", "main"}));
  // SDCC 4.2 writes led_set's parameter, kept in a register, into no debug record: the
  // locals and a watch of it say so.
  EXPECT_EQ(M().function, "led_set");
  EXPECT_EQ(Value(M().locals, "v"), "Parameter, den SDCC nicht in die Debug-Datei schreibt (er liegt in einem Register)");
  D().AddWatch("v");
  EXPECT_EQ(Value(M().watches, "v"),
            "'v' ist ein Parameter von led_set, den SDCC nicht in die Debug-Datei schreibt (er liegt in einem Register).");
  // The stack grew by two return addresses, and the internal RAM shows it.
  EXPECT_EQ(M().cpu.sp, sp_main + 4);
  P()->ShowView(DebugPane::kIramView);
  for (unsigned a = M().stack_start; a <= M().cpu.sp; ++a)
    EXPECT_EQ(P()->Iram()->ByteBackground(a), MemTable::kStackColor) << a;
  EXPECT_NE(P()->Iram()->ByteBackground(M().cpu.sp + 1), MemTable::kStackColor);

  // Back out in outer(): the call was its line's last instruction, so the PC stands at
  // the start of the next line; and on over the rest of it, back out into main.
  ASSERT_TRUE(Press(FL_F + 11, FL_SHIFT));
  EXPECT_EQ(Active(), main_c);
  EXPECT_EQ(D().PcLine(main_c), call_led + 1);
  EXPECT_EQ(M().cpu.sp, sp_main + 2);
  EXPECT_NE(P()->Iram()->ByteBackground(sp_main + 3), MemTable::kStackColor) << "the stack shrank";
  ASSERT_TRUE(Press(FL_F + 10));
  EXPECT_EQ(D().PcLine(main_c), call_led + 2);
  ASSERT_TRUE(Press(FL_F + 11, FL_SHIFT));
  EXPECT_EQ(D().PcLine(main_c), call_outer + 1);
  EXPECT_EQ(M().cpu.sp, sp_main);
  // Over the recursive sum(2): its own lines at a deeper stack do not stop the step.
  ASSERT_TRUE(Press(FL_F + 10));
  EXPECT_EQ(D().PcLine(main_c), call_outer + 2);
  EXPECT_EQ(Value(M().locals, "name").find("\"a"), 1u) << Value(M().locals, "name");
  // main was reached by a jump: there is nothing to return to.
  const size_t shown = D().StopsShown();
  PressShortcut(FL_F + 11, FL_SHIFT);
  Pump(0.2);
  EXPECT_EQ(D().StopsShown(), shown) << ::testing::PrintToString(Calls());
  EXPECT_EQ(PaneMessage(), "Rücksprung geht nicht: auf dem Stapel liegt keine Rückkehradresse eines Aufrufs.");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DebugUse, BreakpointInTheOtherModuleIsHit) {
  BuildModules(tmp);
  MyEdi* led_c = OpenTab(tmp / "dbg_led.c");
  MyEdi* main_c = OpenTab(tmp / "dbg_main.c");
  ASSERT_TRUE(led_c && main_c);
  Ws().docs().Activate(led_c);
  const int led_first = MarkerLine("dbg_led.c", "@led-first");
  CursorToLine(led_c, led_first);
  PressShortcut(FL_F + 9);
  // Started from led.c, which has no image of its own: the makefile's image linked from it.
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage() << ::testing::PrintToString(dialogs.Texts("alert"));
  EXPECT_EQ(D().Image(), tmp / "dbg_main.ihx");
  EXPECT_EQ(Active(), main_c);
  ASSERT_TRUE(D().Standing());
  D().AddWatch("led_count");
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(Active(), led_c);
  EXPECT_EQ(D().PcLine(led_c), led_first);
  EXPECT_EQ(PaneMessage().rfind("Haltepunkt erreicht: PC ", 0), 0u) << PaneMessage();
  EXPECT_EQ(Value(M().watches, "led_count"), "0x0000 0");
  // Again, from main's loop: the count has gone up and stands out.
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(D().PcLine(led_c), led_first);
  bool changed = false;
  EXPECT_EQ(Value(M().watches, "led_count", &changed), "0x0001 1");
  EXPECT_TRUE(changed);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"led_set", "outer", "main"}));
  // Choosing a frame of the call chain shows its line; the PC stays framed where it is.
  P()->ShowView(DebugPane::kCallsView);
  ASSERT_EQ(P()->CallList()->size(), 3);
  P()->CallList()->value(3);
  P()->CallList()->do_callback();
  EXPECT_EQ(Active(), main_c);
  EXPECT_EQ(main_c->GetZeile() > 0 ? main_c->buffer()->count_lines(0, main_c->insert_position()) + 1 : 0,
            MarkerLine("dbg_main.c", "while (1)"));
  EXPECT_EQ(D().PcLine(led_c), led_first);
}

TEST_F(DebugUse, WatchesAndLocalsFollowTheProgram) {
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  // Typed into the pane's field: a global int, a local char array, a structure, and
  // what cannot be watched.
  for (const char* w : {"counter", "name", "pt", "nowhere"}) {
    P()->WatchInput()->value(w);
    P()->WatchInput()->do_callback();
  }
  EXPECT_EQ(D().Watches(), (std::vector<std::string>{"counter", "name", "pt", "nowhere"}));
  EXPECT_EQ(Fl::focus(), main_c) << "the keyboard goes back to the editor";
  P()->ShowView(DebugPane::kWatchView);
  P()->WatchList()->on_toggle("W:pt");  // a click on its triangle
  ASSERT_TRUE(Until([] { return M().watches.size() > 4; }));
  EXPECT_EQ(Value(M().watches, "counter"), "0x0005 5");
  EXPECT_EQ(Value(M().watches, "nowhere"), "'nowhere' ist weder eine C-Variable noch ein Assembler-Symbol.");
  ASSERT_TRUE(Press(FL_F + 10));  // name[0] = 'a'
  bool changed = false;
  EXPECT_EQ(Value(M().watches, "name", &changed), " \"a\"");
  EXPECT_TRUE(changed);
  ASSERT_TRUE(Press(FL_F + 10));  // name[1] = counter
  EXPECT_EQ(Value(M().watches, "name", &changed), " \"a\\x05\"");
  EXPECT_TRUE(changed);
  EXPECT_EQ(Value(M().watches, "counter", &changed), "0x0005 5");
  EXPECT_FALSE(changed);
  ASSERT_TRUE(OverTo(main_c, MarkerLine("dbg_main.c", "pt.y = 7;")));
  // The structure's members: pt.x was just set by helper(counter, name[1]).
  std::vector<std::string> shown;
  for (int r = 0; r < P()->WatchList()->rows(); ++r) shown.push_back(P()->WatchList()->RowText(r));
  EXPECT_NE(std::find(shown.begin(), shown.end(), ".x | int | 0x000A | 10"), shown.end())
      << ::testing::PrintToString(shown);
  // The locals of main, by themselves.
  P()->ShowView(DebugPane::kLocalsView);
  EXPECT_STREQ(P()->LocalsHead()->label(), "Lokale von main");
  EXPECT_EQ(P()->LocalsList()->RowText(0), "name | unsigned char [5] |  | \"a\\x05\"");
  // Ctrl+F9 on a member written in the source watches it.
  CursorToLine(main_c, MarkerLine("dbg_main.c", "pt.y = 7;"));
  main_c->insert_position(main_c->insert_position() + 6);  // on the "y"
  PressShortcut(FL_F + 9, FL_CTRL);
  EXPECT_EQ(D().Watches().back(), "pt.y");
  // A watch goes with "Entfernen" on its row.
  P()->ShowView(DebugPane::kWatchView);
  P()->WatchList()->Select(0, 0);
  P()->RemoveWatchButton()->do_callback();
  EXPECT_EQ(D().Watches().front(), "name");
}

TEST_F(DebugUse, ExternalRamOfTheLargeModel) {
  MyEdi* main_c = StartModules("--model-large");
  ASSERT_NE(main_c, nullptr);
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  const CdbSymbol* xbuf = m.Lookup("xbuf", nullptr);
  const CdbSymbol* name = m.Lookup("name", m.FindFunction("main"));
  ASSERT_TRUE(xbuf && name);
  ASSERT_EQ(name->space, MemSpace::Xdata) << "the large model keeps main's locals in external RAM";
  D().AddWatch("xbuf[0]");
  D().AddWatch("name");
  ASSERT_TRUE(Until([] { return M().watches.size() == 2 && D().Standing(); }));
  // Run to the line after xbuf[0] = pt.y with the cursor there.
  const int after = MarkerLine("dbg_main.c", "flag = !flag;");
  CursorToLine(main_c, after);
  ASSERT_TRUE(Press(FL_F + 10, FL_CTRL));
  EXPECT_EQ(D().PcLine(main_c), after);
  bool changed = false;
  EXPECT_EQ(Value(M().watches, "xbuf[0]", &changed), "0x07 7");
  EXPECT_TRUE(changed);
  EXPECT_EQ(Value(M().watches, "name"), " \"a\\x05\"");
  // The external RAM's view shows the byte, red; an address typed goes to its row.
  P()->ShowView(DebugPane::kXramView);
  Pump(0.1);
  EXPECT_EQ(P()->Xram()->ByteText(xbuf->address), "07");
  EXPECT_TRUE(P()->Xram()->ByteChanged(xbuf->address));
  P()->XramAddress()->value("1F00");
  P()->XramAddress()->do_callback();
  ASSERT_TRUE(Until([] { return M().xram.At(0x1F00) >= 0; }, 10));
  EXPECT_NE(P()->Xram()->ByteText(0x1F00), "--");
}

TEST_F(DebugUse, BytesEditedInPlaceReachTheSimulator) {
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  const unsigned counter = m.Lookup("counter", nullptr)->address;
  D().AddWatch("counter");
  P()->ShowView(DebugPane::kIramView);
  MemTable* iram = P()->Iram();
  ASSERT_TRUE(iram->Edit(MemTable::RowOf(counter), MemTable::ColOf(counter)));
  EXPECT_STREQ(iram->CellInput()->value(), "05");
  iram->CellInput()->value("2A");
  size_t before = D().StopsShown();
  iram->CellInput()->do_callback(FL_REASON_ENTER_KEY);
  ASSERT_TRUE(Until([&] { return D().StopsShown() > before && D().Standing(); }));
  EXPECT_EQ(M().iram.At(counter), 0x2A);
  EXPECT_TRUE(M().iram.Changed(counter));
  EXPECT_EQ(Value(M().watches, "counter"), "0x002A 42");
  EXPECT_EQ(PaneMessage(), "Geschrieben.");
  EXPECT_EQ(D().PcLine(main_c), MarkerLine("dbg_main.c", "name[0] = 'a';")) << "a write does not step";
  EXPECT_EQ(Fl::focus(), main_c);
  // An SFR: P1 through its row.
  P()->ShowView(DebugPane::kSfrView);
  SfrTable* sfrs = P()->Sfrs();
  ASSERT_TRUE(sfrs->Edit(sfrs->RowOf(0x90), 2));
  sfrs->CellInput()->value("0x0F");
  before = D().StopsShown();
  sfrs->CellInput()->do_callback(FL_REASON_ENTER_KEY);
  ASSERT_TRUE(Until([&] { return D().StopsShown() > before && D().Standing(); }));
  EXPECT_EQ(M().cpu.port[1], 0x0Fu);
  EXPECT_EQ(sfrs->RowText(sfrs->RowOf(0x90) + 1), "P1.7=0 P1.6=0 P1.5=0 P1.4=0 P1.3=1 P1.2=1 P1.1=1 P1.0=1");
  EXPECT_TRUE(sfrs->BitChanged(sfrs->RowOf(0x90) + 1, 7));
  EXPECT_FALSE(sfrs->BitChanged(sfrs->RowOf(0x90) + 1, 0));
  // An edit left without Enter writes nothing; what is no byte is refused in words.
  before = D().StopsShown();
  P()->ShowView(DebugPane::kIramView);
  ASSERT_TRUE(iram->Edit(MemTable::RowOf(counter), MemTable::ColOf(counter)));
  iram->CellInput()->value("77");
  iram->CellInput()->do_callback(FL_REASON_LOST_FOCUS);
  EXPECT_FALSE(iram->Editing());
  Pump(0.2);
  EXPECT_EQ(M().iram.At(counter), 0x2A);
  D().WriteByte(MemSpace::Idata, counter, "zz");
  Pump(0.2);
  EXPECT_EQ(PaneMessage(), "'zz' ist kein Byte: erlaubt sind 00 bis FF (hexadezimal).");
  EXPECT_EQ(P()->Message()->labelcolor(), DebugPane::kFaultColor);
  EXPECT_EQ(D().StopsShown(), before);
}

TEST_F(DebugUse, TimeOfADelayLoopAtTheTargetsClock) {
  MyEdi* e = OpenTab(tmp / "dbg_delay.asm", ReadFile(kData + "dbg_delay.asm"));
  ASSERT_NE(e, nullptr);
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(Until([] { return !Ws().job().Running(); }, 120));
  ASSERT_TRUE(FileExists(tmp / "dbg_delay.ihx")) << ReadFile(tmp / "dbg_delay.log");
  for (const char* marker : {"@delay-start", "@delay-end"}) {
    CursorToLine(e, MarkerLine("dbg_delay.asm", marker));
    PressShortcut(FL_F + 9);
  }
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(PaneMessage().rfind("Geladen. PC 0000", 0), 0u) << "assembler starts at the reset address";
  ASSERT_TRUE(Press(FL_F + 5));
  EXPECT_EQ(D().PcLine(e), MarkerLine("dbg_delay.asm", "@delay-start"));
  P()->StopwatchButton()->do_callback();
  Pump(0.05);
  EXPECT_STREQ(P()->TimeValue(DebugPane::kStopwatch)->label(), "0,0 \xC2\xB5s");
  ASSERT_TRUE(Press(FL_F + 5));
  EXPECT_EQ(D().PcLine(e), MarkerLine("dbg_delay.asm", "@delay-end"));
  // 401 machine cycles of 12 clocks at 11.0592 MHz.
  const unsigned long long clocks = 401 * 12;
  EXPECT_EQ(M().clocks_since_stop, clocks);
  const std::string want = FormatDuration(clocks / 11059200.0);
  EXPECT_EQ(want, "435,1 \xC2\xB5s");
  EXPECT_EQ(P()->TimeValue(DebugPane::kSinceStop)->label(), want);
  EXPECT_EQ(P()->TimeValue(DebugPane::kStopwatch)->label(), want);
  // At 12 MHz a machine cycle is a microsecond.
  dialogs.inputs = {"12 MHz"};
  cb_Taktfrequenz(nullptr, nullptr);
  EXPECT_EQ(dialogs.shown.back().extra, "11,0592 MHz");
  EXPECT_EQ(Ws().target().Current().clock_hz, 12000000u);
  EXPECT_STREQ(P()->TimeValue(DebugPane::kSinceStop)->label(), "401,0 \xC2\xB5s");
  EXPECT_EQ(P()->TimeValue(DebugPane::kSinceReset)->label(),
            FormatDuration(M().cpu.clocks / 12000000.0));
  dialogs.inputs = {"schnell"};
  cb_Taktfrequenz(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("alert").back(),
            "--schnell-- ist keine Taktfrequenz (erlaubt: 1 Hz bis 1 GHz, etwa \"12 MHz\" oder \"11059200\").");
  EXPECT_EQ(Ws().target().Current().clock_hz, 12000000u);
}

TEST_F(DebugUse, AssemblerDataAreasAndItsCallChain) {
  BuildAsmData(tmp);
  MyEdi* e = OpenTab(tmp / "dbg_data.asm");
  ASSERT_NE(e, nullptr);
  CursorToLine(e, MarkerLine("dbg_data.asm", "sub2:"));
  PressShortcut(FL_F + 9);
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  for (const char* w : {"buf", "counter", "wordvar:w", "xtab", "flagbit", "i:0x09:w"}) D().AddWatch(w);
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(D().PcLine(e), MarkerLine("dbg_data.asm", "sub2:"));
  EXPECT_EQ(Value(M().watches, "counter"), "0x06 6");
  EXPECT_EQ(Value(M().watches, "wordvar:w"), "0x1234 4660");
  EXPECT_EQ(Value(M().watches, "i:0x09:w"), "0x1234 4660");
  EXPECT_EQ(Value(M().watches, "xtab"), "0x07 7");
  EXPECT_EQ(Value(M().watches, "flagbit"), "0x1 1");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"sub2", "sub1", "loop"}));
  EXPECT_EQ(M().stack_start, 0x41u) << "after mov sp,#0x40";
  // An instruction is a step; F10 runs a call through.
  ASSERT_TRUE(Press(FL_F + 5));
  ASSERT_TRUE(Press(FL_F + 11, FL_SHIFT));  // back in sub1, after the ACALL
  const int pop = MarkerLine("dbg_data.asm", "pop\tacc");
  EXPECT_EQ(D().PcLine(e), pop);
  ASSERT_TRUE(Press(FL_F + 11));
  EXPECT_EQ(D().PcLine(e), pop + 1);
  ASSERT_TRUE(Press(FL_F + 11, FL_SHIFT));
  ASSERT_TRUE(Press(FL_F + 10));  // sjmp loop
  ASSERT_TRUE(Press(FL_F + 10));  // inc counter
  ASSERT_TRUE(Press(FL_F + 10));  // over lcall sub1, whose sub2 holds the breakpoint
  EXPECT_EQ(PaneMessage().rfind("Haltepunkt erreicht", 0), 0u) << PaneMessage();
  // The code view: s51's disassembly around the PC with the source lines.
  P()->ShowView(DebugPane::kCodeView);
  bool pc_row = false, source_row = false;
  for (const CodeRow& r : M().code) {
    pc_row = pc_row || (r.pc && r.text == "NOP");
    source_row = source_row || r.source.rfind("dbg_data.asm:" + std::to_string(MarkerLine("dbg_data.asm", "sub2:")), 0) == 0;
  }
  EXPECT_TRUE(pc_row && source_row);
}

TEST_F(DebugUse, BreakpointsOnLinesWithoutCodeMoveOrAreRefused) {
  BuildModules(tmp);
  MyEdi* main_c = OpenTab(tmp / "dbg_main.c");
  ASSERT_NE(main_c, nullptr);
  const int head = MarkerLine("dbg_main.c", "void main(void)");
  const int last = main_c->buffer()->count_lines(0, main_c->buffer()->length()) + 1;
  for (int line : {head - 1, last}) {  // a blank line before main, the empty last line
    CursorToLine(main_c, line);
    PressShortcut(FL_F + 9);
  }
  EXPECT_EQ(D().BreakLines(main_c), (std::vector<int>{head - 1, last}));
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(D().BreakLines(main_c), (std::vector<int>{head}));
  EXPECT_NE(PaneMessage().find("Haltepunkt dbg_main.c Zeile " + std::to_string(head - 1) +
                               " ohne Code: verschoben auf Zeile " + std::to_string(head) + "."),
            std::string::npos)
      << PaneMessage();
  EXPECT_NE(PaneMessage().find("Haltepunkt dbg_main.c Zeile " + std::to_string(last) +
                               " entfernt: dort und danach steht kein Code."),
            std::string::npos)
      << PaneMessage();
  // In a session: a comment gives its breakpoint to the next line with code, the line
  // after the last code is refused, a file outside the image too.
  struct Case {
    int line;
    std::vector<int> marks;
    std::string said;
  } cases[] = {
      {1, {head, MarkerLine("dbg_main.c", "int counter = 5;")},
       "Zeile 1 hat keinen Code: der Haltepunkt steht auf Zeile " +
           std::to_string(MarkerLine("dbg_main.c", "int counter = 5;")) + "."},
      {last, {head, MarkerLine("dbg_main.c", "int counter = 5;")},
       "In Zeile " + std::to_string(last) + " und danach steht kein Code; dort kann kein Haltepunkt gesetzt werden."},
  };
  for (const Case& c : cases) {
    CursorToLine(main_c, c.line);
    PressShortcut(FL_F + 9);
    std::vector<int> want = c.marks;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(D().BreakLines(main_c), want) << c.line;
    EXPECT_EQ(PaneMessage(), c.said);
  }
  MyEdi* other = OpenTab(tmp / "other.c", "int x;\n");
  ASSERT_NE(other, nullptr);
  PressShortcut(FL_F + 9);
  EXPECT_TRUE(D().BreakLines(other).empty());
  EXPECT_EQ(PaneMessage(), "--" + tmp / "other.c" + "-- gehört nicht zum Abbild --" + tmp / "dbg_main.ihx" +
                               "--; dort kann kein Haltepunkt gesetzt werden.");
  EXPECT_EQ(P()->Message()->labelcolor(), DebugPane::kFaultColor);
}

TEST_F(DebugUse, ARunSaysSoAndHalts) {
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  PressShortcut(FL_F + 5);
  ASSERT_TRUE(Until([] { return D().Running(); }, 10));
  EXPECT_EQ(PaneMessage(), "Läuft…");
  EXPECT_EQ(P()->mode(), DebugPane::kRunning);
  EXPECT_FALSE(P()->button(DebugPane::kStepOver)->active());
  Pump(0.3);
  const size_t before = D().StopsShown();
  P()->button(DebugPane::kHalt)->do_callback();
  ASSERT_TRUE(Until([&] { return D().StopsShown() > before && D().Standing(); }));
  EXPECT_EQ(PaneMessage().rfind("Angehalten: PC ", 0), 0u) << PaneMessage();
  EXPECT_EQ(P()->mode(), DebugPane::kStopped);
  EXPECT_EQ(Fl::focus(), Active());
}

TEST_F(DebugUse, WatchesAreKeptForEachImage) {
  Ws().session().store().SetFolder(tmp / "cfg");
  Ws().session().Keep(true);
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  D().AddWatch("counter");
  D().AddWatch("pt.x");
  PressShortcut(FL_F + 5, FL_SHIFT);
  ASSERT_TRUE(Until([] { return !D().Active(); }, 10));
  // Another image has its own list.
  BuildAsmData(tmp);
  OpenTab(tmp / "dbg_data.asm");
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_TRUE(D().Watches().empty());
  D().AddWatch("buf");
  PressShortcut(FL_F + 5, FL_SHIFT);
  ASSERT_TRUE(Until([] { return !D().Active(); }, 10));
  // The first image again, in a program started anew.
  ResetApp();
  Ws().session().store().SetFolder(tmp / "cfg");
  Ws().session().Keep(true);
  ASSERT_NE(OpenTab(tmp / "dbg_main.c"), nullptr);
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(D().Watches(), (std::vector<std::string>{"counter", "pt.x"}));
  EXPECT_EQ(Value(M().watches, "counter"), "0x0005 5");
  Ws().session().Keep(false);
}

TEST_F(DebugUse, ContextMenuOfTheEditor) {
  BuildModules(tmp);
  MyEdi* main_c = OpenTab(tmp / "dbg_main.c");
  ASSERT_NE(main_c, nullptr);
  Win()->resize(Win()->x(), Win()->y(), 1300, 860);
  Pump(0.1);
  // A right click on a word: the cursor goes there and the menu opens.
  auto right_click = [&](const std::string& word) {
    const int pos = static_cast<int>(BufText(main_c->buffer()).find(word));
    main_c->show_insert_position();
    main_c->insert_position(pos);
    main_c->show_insert_position();
    Pump(0.05);
    int x = 0, y = 0;
    EXPECT_TRUE(main_c->position_to_xy(pos + 1, &x, &y));
    main_c->insert_position(0);
    Fl::e_x = x;
    Fl::e_y = y + 4;
    Fl::e_keysym = FL_Button + FL_RIGHT_MOUSE;
    Fl::e_state = FL_BUTTON3;
    main_c->handle(FL_PUSH);
    Fl::e_state = 0;
    main_c->handle(FL_RELEASE);
    return pos;
  };
  right_click("counter++");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().kind, "popup");
  EXPECT_EQ(dialogs.shown.back().text, "Kopieren|Einfügen|[Beobachten]|Haltepunkt|[Bis Cursor]")
      << "without a session only the clipboard and breakpoints";
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  dialogs.popups = {2};  // Beobachten
  const int pos = right_click("counter++");
  EXPECT_EQ(dialogs.shown.back().text, "Kopieren|Einfügen|Beobachten|Haltepunkt|Bis Cursor");
  EXPECT_EQ(main_c->insert_position(), pos + 1);
  EXPECT_EQ(D().Watches(), std::vector<std::string>{"counter"});
  dialogs.popups = {3};  // Haltepunkt
  right_click("counter++");
  EXPECT_EQ(D().BreakLines(main_c), std::vector<int>{MarkerLine("dbg_main.c", "counter++")});
  dialogs.popups = {4};  // Bis Cursor: the breakpoint on that line stops the run there
  const size_t before = D().StopsShown();
  right_click("counter++");
  ASSERT_TRUE(Until([&] { return D().StopsShown() > before && D().Standing(); }));
  EXPECT_EQ(D().PcLine(main_c), MarkerLine("dbg_main.c", "counter++"));
}

TEST_F(DebugUse, AnOpenProjectsImageWithAnAssemblerModule) {
  // main.c calls wait() of wait.asm, an assembler module linked into the C program.
  const std::string dir = tmp / "blink";
  mkdir(dir.c_str(), 0755);
  WriteFile(dir + "/main.c",
            "#include <8052.h>\nvoid wait(void);\nunsigned char n;\n\nvoid main(void) {\n"
            "  for (;;) {\n    n++;\n    wait(); /* @call-wait */\n    P1 = n;\n  }\n}\n");
  WriteFile(dir + "/wait.asm",
            "; The assembler module: a short wait.\n\t.module wait\n\t.globl _wait\n"
            "\t.area CSEG (CODE)\n_wait:\n\tmov r7,#3\nagain:\tdjnz r7,again\n\tret\n");
  ASSERT_NE(OpenTab(dir + "/main.c"), nullptr);
  dialogs.inputs = {"blink"};
  dialogs.choices = {1};  // the folder's sources
  cb_NeuesProjekt(nullptr, nullptr);
  ASSERT_TRUE(Ws().project().IsOpen()) << ::testing::PrintToString(dialogs.Texts("alert"));
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(Until([] { return !Ws().job().Running(); }, 180));
  ASSERT_TRUE(FileExists(dir + "/blink.ihx")) << ReadFile(dir + "/blink.log");
  MyEdi* wait_asm = OpenTab(dir + "/wait.asm");
  ASSERT_NE(wait_asm, nullptr);
  CursorToLine(wait_asm, 7);  // again: djnz r7,again
  PressShortcut(FL_F + 9);
  // The project's image, whatever document is active.
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage() << ::testing::PrintToString(dialogs.Texts("alert"));
  EXPECT_EQ(D().Image(), dir + "/blink.ihx");
  MyEdi* main_c = Active();
  ASSERT_EQ(FileOf(main_c), "main.c");
  EXPECT_EQ(D().PcLine(main_c), 7);
  // The breakpoint in the assembler module hits; its routine is named in the call chain.
  ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
  EXPECT_EQ(Active(), wait_asm);
  EXPECT_EQ(D().PcLine(wait_asm), 7);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"again", "main"}));
  // Steps in the assembler module go by instructions, and out of it back into C.
  ASSERT_TRUE(Press(FL_F + 11));
  EXPECT_EQ(D().PcLine(wait_asm), 7);
  // The breakpoint in the loop would stop the run out at once: off with it first.
  CursorToLine(wait_asm, 7);
  PressShortcut(FL_F + 9);
  EXPECT_TRUE(D().BreakLines(wait_asm).empty());
  ASSERT_TRUE(Press(FL_F + 11, FL_SHIFT));
  EXPECT_EQ(Active(), main_c) << PaneMessage() << " in " << FileOf(Active());
  EXPECT_EQ(D().PcLine(main_c), 9);
}

TEST_F(DebugUse, TheTargetGivesTheSimulatorsChipAndTheRegisters) {
  struct Case {
    const char* part;
    unsigned iram;
    const char* extra;  // a register of the part's own, "" none
    unsigned extra_addr;
  } cases[] = {{"AT89S52", 256, "AUXR", 0x8E}, {"8051", 128, "", 0}};
  BuildAsmData(tmp);
  MyEdi* e = OpenTab(tmp / "dbg_data.asm");
  ASSERT_NE(e, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TargetSettings t = Ws().target().Current();
    t.part = c.part;
    ASSERT_TRUE(Ws().target().Set(t));
    ASSERT_TRUE(Press(FL_F + 5)) << PaneMessage();
    EXPECT_EQ(M().iram_size, c.iram);
    P()->ShowView(DebugPane::kIramView);
    EXPECT_EQ(P()->Iram()->rows(), static_cast<int>(c.iram / 16)) << "0x80-0xFF only where the chip has it";
    P()->ShowView(DebugPane::kSfrView);
    SfrTable* sfrs = P()->Sfrs();
    if (*c.extra) {
      ASSERT_GE(sfrs->RowOf(c.extra_addr), 0);
      EXPECT_EQ(sfrs->RowText(sfrs->RowOf(c.extra_addr)).rfind(c.extra, 0), 0u);
    }
    // The 8052's timer 2 only on a part that has it.
    EXPECT_EQ(sfrs->RowOf(0xC8) >= 0, c.iram == 256);
    EXPECT_EQ(sfrs->RowText(sfrs->RowOf(0xD0) + 1), "CY=0 AC=0 F0=0 RS1=0 RS0=0 OV=0 F1=0 P=0");
    PressShortcut(FL_F + 5, FL_SHIFT);
    ASSERT_TRUE(Until([] { return !D().Active(); }, 10));
  }
}

TEST_F(DebugUse, StoppingAtMainIsASetting) {
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(Menu()->find_item(STOP_AT_MAIN_ITEM_PATH));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->value()) << "on at first";
  Menu()->picked(item);  // unticks it
  EXPECT_FALSE(item->value());
  EXPECT_FALSE(Ws().session().StopAtMain());
  MyEdi* main_c = StartModules();
  ASSERT_NE(main_c, nullptr);
  EXPECT_EQ(PaneMessage().rfind("Geladen. PC 0000", 0), 0u) << PaneMessage();
  EXPECT_EQ(M().cpu.pc, 0u);
  EXPECT_EQ(D().PcLine(main_c), 0) << "the reset address belongs to no line";
  // A C step from there goes to the first line with code: a global's first value.
  ASSERT_TRUE(Press(FL_F + 11));
  EXPECT_EQ(D().PcLine(main_c), MarkerLine("dbg_main.c", "int counter = 5;"));
}
