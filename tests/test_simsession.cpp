// The simulator session with the real s51 on images built by the installed SDCC: stepping
// through the toggle loop of the assembler fixture, breakpoints at labels and lines, C
// line steps from main, halting a run, reset, quit, and the faults in German.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "services/simsession.h"
#include "core/srcmap.h"
#include "support/gui.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";
using Why = SimSession::Why;

class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    s.on_stop = [this](const SimSession::Stop& st) { stops.push_back(st); };
    s.on_fault = [this](const std::string& t) { faults.push_back(t); };
    s.on_running = [this](bool r) { running.push_back(r); };
    s.on_end = [this] { ++ended; };
  }

  // Serves the event loop until `done` holds or `seconds` have passed.
  bool Until(const std::function<bool()>& done, double seconds = 30) { return PumpUntil(done, seconds); }
  // The next stop after the `n` seen so far.
  const SimSession::Stop& NextStop(size_t n) {
    EXPECT_TRUE(Until([&] { return stops.size() > n || !faults.empty(); }))
        << "no stop; faults: " << (faults.empty() ? "" : faults.back());
    if (stops.size() <= n) stops.resize(n + 1);
    return stops[n];
  }
  const SimSession::Stop& Do(bool (SimSession::*action)()) {
    const size_t n = stops.size();
    EXPECT_TRUE((s.*action)());
    return NextStop(n);
  }

  // The assembler fixture, linked with "-u" for the relocated listing.
  std::string BuildAsm() {
    WriteFile(tmp / "dbg_map.asm", ReadFile(kData + "dbg_map.asm"));
    WriteFile(tmp / "dbg_map.inc", ReadFile(kData + "dbg_map.inc"));
    EXPECT_TRUE(RunIn(tmp.path(), "sdas8051 -plosgff dbg_map.asm && sdld -i -u dbg_map"));
    s.SetMap(MapFromListing(ReadFile(tmp / "dbg_map.rst"),
                            SplitLines(ReadFile(tmp / "dbg_map.asm")), true));
    EXPECT_FALSE(s.map().empty());
    return tmp / "dbg_map.ihx";
  }
  // The C fixture, compiled as the compile command does.
  std::string BuildC() {
    const std::string src = tmp / "dbg_map.c";
    WriteFile(src, ReadFile(kData + "dbg_map.c"));
    for (const std::string& step : CompileCommands(2, tmp.path(), tmp / "dbg_map", src))
      RunIn(tmp.path(), step);
    s.SetMap(MapFromCdb(ReadFile(tmp / "dbg_map.cdb"), "dbg_map.c"));
    EXPECT_FALSE(s.map().empty()) << ReadFile(tmp / "dbg_map.err");
    return tmp / "dbg_map.ihx";
  }
  void Load(const std::string& image) {
    ASSERT_TRUE(s.Start(image)) << (faults.empty() ? "" : faults.back());
    const SimSession::Stop& st = NextStop(0);
    ASSERT_EQ(st.why, Why::Loaded);
    ASSERT_EQ(st.cpu.pc, 0u);
  }

  TempDir tmp{"qw-sim"};
  SimSession s;
  std::vector<SimSession::Stop> stops;
  std::vector<std::string> faults;
  std::vector<bool> running;
  int ended = 0;
};

}  // namespace

TEST_F(Sim, StepsThroughTheToggleLoop) {
  Load(BuildAsm());
  EXPECT_EQ(stops[0].line, 4);
  EXPECT_EQ(stops[0].cpu.clocks, 0u);
  EXPECT_EQ(stops[0].cpu.port[1], 0xFFu);

  // Each step is one instruction; the clocks grow by the cycles the listing gives.
  struct After {
    unsigned pc;
    int line;
    unsigned long long clocks;
    unsigned p1, a, sp;
  } steps[] = {
      {0x04, 12, 24, 0xFF, 0, 0x07},   // ljmp main
      {0x07, 13, 48, 0xFF, 0, 0x30},   // mov sp,#0x30
      {0x09, 14, 60, 0xFE, 0, 0x30},   // cpl P1.0
      {0x0A, 14, 72, 0xFE, 1, 0x30},   // inc a (first of the macro)
      {0x0B, 15, 84, 0xFE, 2, 0x30},   // inc a
      {0x10, 17, 108, 0xFE, 2, 0x32},  // lcall pause
      {0x12, 19, 120, 0xFE, 2, 0x32},  // mov r7,#3
      {0x12, 19, 144, 0xFE, 2, 0x32},  // djnz
      {0x12, 19, 168, 0xFE, 2, 0x32},  // djnz
      {0x14, 20, 192, 0xFE, 2, 0x32},  // djnz falls through
      {0x0E, 16, 216, 0xFE, 2, 0x30},  // ret
      {0x07, 13, 240, 0xFE, 2, 0x30},  // sjmp toggle
      {0x09, 14, 252, 0xFF, 2, 0x30},  // cpl P1.0 again
  };
  int n = 0;
  for (const After& a : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    const SimSession::Stop& st = Do(&SimSession::Step);
    EXPECT_EQ(st.why, Why::Step);
    EXPECT_EQ(st.cpu.pc, a.pc);
    EXPECT_EQ(st.line, a.line);
    EXPECT_EQ(st.cpu.clocks, a.clocks);
    EXPECT_EQ(st.cpu.port[1], a.p1);
    EXPECT_EQ(st.cpu.a, a.a);
    EXPECT_EQ(st.cpu.sp, a.sp);
    if (a.pc == 0x12) {
      EXPECT_EQ(st.cpu.r[7], 3u - (n - 7)) << "R7 counts down";
    }
  }
  EXPECT_TRUE(faults.empty()) << faults[0];
  EXPECT_TRUE(running.empty()) << "a step is no run";

  // Reset puts the CPU back; the ports are high again and the clocks start anew.
  const SimSession::Stop& r = Do(&SimSession::Reset);
  EXPECT_EQ(r.why, Why::Reset);
  EXPECT_EQ(r.cpu.pc, 0u);
  EXPECT_EQ(r.cpu.clocks, 0u);
  EXPECT_EQ(r.cpu.port[1], 0xFFu);
  EXPECT_EQ(r.cpu.sp, 0x07u);
}

TEST_F(Sim, BreakpointsAtLabelsAndLines) {
  const std::string image = BuildAsm();
  // Set before the start: the label on a line of its own inside the delay loop.
  ASSERT_TRUE(s.SetBreakpointAtLine(18));
  EXPECT_EQ(s.breakpoints(), (std::set<unsigned>{0x12}));
  Load(image);

  const SimSession::Stop& first = Do(&SimSession::Continue);
  EXPECT_EQ(first.why, Why::Breakpoint);
  EXPECT_EQ(first.cpu.pc, 0x12u);
  EXPECT_EQ(first.line, 19);
  EXPECT_EQ(first.cpu.r[7], 3u);
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  // The loop jumps back to the label: the same breakpoint again, one round later.
  const SimSession::Stop& again = Do(&SimSession::Continue);
  EXPECT_EQ(again.why, Why::Breakpoint);
  EXPECT_EQ(again.cpu.r[7], 2u);

  // Moved to the label and instruction on one line while the session runs.
  s.ClearBreakpointAtLine(18);
  ASSERT_TRUE(s.SetBreakpointAtLine(13));
  const SimSession::Stop& toggle = Do(&SimSession::Continue);
  EXPECT_EQ(toggle.why, Why::Breakpoint);
  EXPECT_EQ(toggle.cpu.pc, 0x07u);
  EXPECT_EQ(toggle.line, 13);
  EXPECT_EQ(toggle.cpu.r[7], 0u) << "ran through the rest of the delay";
  EXPECT_TRUE(faults.empty()) << faults[0];

  // Lines without code cannot hold a breakpoint.
  struct Case {
    int line;
    const char* text;
  } refused[] = {
      {2, "In Zeile 2 steht kein Code, dort kann kein Haltepunkt gesetzt werden."},
      {8, "In Zeile 8 steht kein Code, dort kann kein Haltepunkt gesetzt werden."},
      {500, "In Zeile 500 steht kein Code, dort kann kein Haltepunkt gesetzt werden."},
  };
  for (const Case& c : refused) {
    faults.clear();
    EXPECT_FALSE(s.SetBreakpointAtLine(c.line));
    EXPECT_EQ(faults, std::vector<std::string>{c.text});
  }
  EXPECT_EQ(s.breakpoints(), (std::set<unsigned>{0x07}));
}

TEST_F(Sim, CStepsByLineFromMain) {
  const std::string image = BuildC();
  ASSERT_TRUE(s.SetBreakpointAtLine(12));  // void main(void)
  Load(image);
  const SimSession::Stop& main = Do(&SimSession::Continue);
  ASSERT_EQ(main.why, Why::Breakpoint);
  EXPECT_EQ(main.line, 17) << "main's first statement";
  EXPECT_EQ(main.cpu.port[2], 0xFFu);

  // Into twice() and back, then the inner loop: its head, its body, its head again.
  struct After {
    int line;
    unsigned p2;
  } lines[] = {{9, 0xFF}, {10, 0xFF}, {19, 0xFF}, {20, 0xFF}, {19, 0x00}, {20, 0x00}, {19, 0x01}};
  for (const After& a : lines) {
    const SimSession::Stop& st = Do(&SimSession::Step);
    EXPECT_EQ(st.why, Why::Step);
    EXPECT_EQ(st.line, a.line);
    EXPECT_EQ(st.cpu.port[2], a.p2);
  }

  // From the pin toggle over the loop that spins 30000 times on one line: the step runs
  // (more than one batch) until the next line begins.
  s.ClearBreakpointAtLine(12);
  ASSERT_TRUE(s.SetBreakpointAtLine(22));
  const SimSession::Stop& pin = Do(&SimSession::Continue);
  ASSERT_EQ(pin.line, 22);
  const unsigned p1 = pin.cpu.port[1];
  EXPECT_EQ(Do(&SimSession::Step).line, 23);
  EXPECT_EQ(stops.back().cpu.port[1], p1 ^ 1u);
  const size_t runs = running.size();
  const SimSession::Stop& back = Do(&SimSession::Step);
  EXPECT_EQ(back.why, Why::Step);
  EXPECT_EQ(back.line, 17);
  EXPECT_EQ(running.size(), runs + 2) << "the long step ran";

  // The line starts it stopped on for that step are gone again: a run stops only at the
  // user's breakpoint.
  const SimSession::Stop& next = Do(&SimSession::Continue);
  EXPECT_EQ(next.why, Why::Breakpoint);
  EXPECT_EQ(next.line, 22);
  EXPECT_TRUE(faults.empty()) << faults[0];
}

TEST_F(Sim, HaltStopsARun) {
  Load(BuildAsm());
  ASSERT_TRUE(s.Continue());
  EXPECT_TRUE(s.running());
  EXPECT_FALSE(s.Step()) << "no step while running";
  Pump(0.3);
  EXPECT_EQ(stops.size(), 1u) << "still running";
  s.Halt();
  const SimSession::Stop& st = NextStop(1);
  EXPECT_EQ(st.why, Why::Halted);
  EXPECT_FALSE(s.running());
  EXPECT_GE(st.cpu.pc, 0x07u);
  EXPECT_LE(st.cpu.pc, 0x14u);
  EXPECT_GT(st.cpu.clocks, 100000u);
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  // The session goes on from there.
  EXPECT_EQ(Do(&SimSession::Step).why, Why::Step);
  EXPECT_TRUE(faults.empty()) << faults[0];
}

TEST_F(Sim, LongRunsAcrossTheConsoleChecks) {
  // A run of a few seconds spans several of s51's console checks (every few ten million
  // clocks), where it stops a step and swallows commands queued behind it. The session
  // keeps its answers in order and its breakpoints in place.
  Load(BuildAsm());
  ASSERT_TRUE(s.Continue());
  ASSERT_TRUE(Until([&] { return s.resyncs() >= 2 || !faults.empty(); }, 60));
  s.Halt();
  const SimSession::Stop& halted = NextStop(1);
  EXPECT_EQ(halted.why, Why::Halted);
  EXPECT_GT(halted.cpu.clocks, 10000000u);
  EXPECT_EQ(halted.cpu.sp == 0x30 || halted.cpu.sp == 0x32, true) << halted.cpu.sp;

  ASSERT_TRUE(s.SetBreakpointAtLine(16));  // sjmp toggle, once per round
  const SimSession::Stop& at = Do(&SimSession::Continue);
  EXPECT_EQ(at.why, Why::Breakpoint);
  EXPECT_EQ(at.cpu.pc, 0x0Eu);
  EXPECT_EQ(at.cpu.sp, 0x30u);
  // Stepping on from there: the jump, then the toggle.
  EXPECT_EQ(Do(&SimSession::Step).cpu.pc, 0x07u);
  EXPECT_EQ(Do(&SimSession::Step).cpu.port[1], at.cpu.port[1] ^ 1u);
  EXPECT_TRUE(faults.empty()) << faults[0];
}

TEST_F(Sim, QuitEndsTheSimulator) {
  Load(BuildAsm());
  const pid_t pid = s.pid();
  ASSERT_GT(pid, 0);
  // Even in the middle of a run.
  ASSERT_TRUE(s.Continue());
  Pump(0.1);
  s.Quit();
  ASSERT_TRUE(Until([&] { return ended > 0; }, 10));
  EXPECT_FALSE(s.alive());
  EXPECT_FALSE(s.running());
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  EXPECT_EQ(kill(pid, 0), -1) << "the process is gone";
  EXPECT_TRUE(faults.empty()) << faults[0];
  EXPECT_FALSE(s.Step());
  // A new start on the same session works.
  stops.clear();
  Load(tmp / "dbg_map.ihx");
}

TEST_F(Sim, FaultsAtTheStart) {
  // Before any map: no breakpoints by line.
  EXPECT_FALSE(s.SetBreakpointAtLine(4));
  EXPECT_EQ(faults, std::vector<std::string>{
                        "Ohne Zuordnung von Zeilen zu Adressen (Listing oder Debug-Datei) kann "
                        "kein Haltepunkt an einer Zeile gesetzt werden."});
  EXPECT_TRUE(s.breakpoints().empty());

  const std::string good = BuildAsm();
  WriteFile(tmp / "bad.ihx", ":0200000080FE81\n:00000001FF\n");
  WriteFile(tmp / "empty.ihx", "");
  struct Case {
    const char* image;
    std::string text;
  } cases[] = {
      {"missing.ihx", "Das Abbild " + (tmp / "missing.ihx") + " kann nicht gelesen werden."},
      {"bad.ihx", "Das Abbild " + (tmp / "bad.ihx") +
                      " l\xC3\xA4sst sich nicht laden: Pr\xC3\xBC" "fsummenfehler in Zeile 1."},
      {"empty.ihx", "Das Abbild " + (tmp / "empty.ihx") +
                        " l\xC3\xA4sst sich nicht laden: das Abbild enth\xC3\xA4lt keinen Code."},
  };
  for (const Case& c : cases) {
    faults.clear();
    EXPECT_FALSE(s.Start(tmp / c.image));
    EXPECT_EQ(faults, std::vector<std::string>{c.text});
    EXPECT_FALSE(s.alive());
  }

  // No s51 on the search path.
  const std::string path = getenv("PATH");
  const std::string empty_bin = tmp / "bin";
  mkdir(empty_bin.c_str(), 0755);
  setenv("PATH", empty_bin.c_str(), 1);
  faults.clear();
  EXPECT_FALSE(s.Start(good));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(faults, std::vector<std::string>{
                        "Der Simulator s51 wurde nicht gefunden. Er geh\xC3\xB6rt zu SDCC "
                        "(Debian-Paket sdcc-ucsim)."});
  EXPECT_TRUE(stops.empty());
  EXPECT_EQ(ended, 0);
}

TEST_F(Sim, AnswersThatDoNotFit) {
  // Stand-ins for s51 that answer each command line with a text of their own and the
  // NUL prompt: one that did not load the image, one that does not understand
  // "info registers".
  WriteFile(tmp / "jump.ihx", ":0200000080FE80\n:00000001FF\n");
  auto fake = [&](const char* name, const char* dch, const char* regs) {
    const std::string path = tmp / name;
    WriteFile(path, std::string("#!/bin/sh\nwhile IFS= read -r line; do\n  case \"$line\" in\n") +
                        "    dch*) printf '" + dch + "\\n\\0' ;;\n" +
                        "    info*) printf '" + regs + "\\n\\0' ;;\n" +
                        "    *) printf '\\0' ;;\n  esac\ndone\n");
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  };
  struct Case {
    std::string program;
    std::string fault;
    bool ends;
  } cases[] = {
      {fake("empty-s51", "0x0000 ff ff ff ff ff .....", ""),
       "Der Simulator hat das Abbild " + (tmp / "jump.ihx") + " nicht geladen.", true},
      {fake("confused-s51", "0x0000 80 fe ff ff ff .....", "Parser error: syntax error"),
       "Unerwartete Antwort des Simulators auf 'info registers': Parser error: syntax error",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    faults.clear();
    ended = 0;
    s.SetProgram(c.program);
    ASSERT_TRUE(s.Start(tmp / "jump.ihx"));
    ASSERT_TRUE(Until([&] { return !faults.empty() && !s.busy(); }, 10));
    EXPECT_EQ(faults, std::vector<std::string>{c.fault});
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(s.alive(), !c.ends);
    EXPECT_EQ(ended, c.ends ? 1 : 0);
    s.Quit();
    ASSERT_TRUE(Until([&] { return !s.alive(); }, 10));
  }
}

TEST_F(Sim, ASimulatorThatDies) {
  const std::string image = BuildAsm();
  // Killed from outside while it stands.
  Load(image);
  ASSERT_EQ(kill(s.pid(), SIGKILL), 0);
  ASSERT_TRUE(Until([&] { return ended > 0; }, 10));
  EXPECT_EQ(faults, std::vector<std::string>{
                        "Der Simulator s51 wurde unerwartet beendet (Signal 9)."});
  EXPECT_FALSE(s.alive());

  // A simulator that gives up at once with a word on standard error.
  const std::string fake = tmp / "fake-s51";
  WriteFile(fake, "#!/bin/sh\necho 'kaputt: keine CPU' >&2\nexit 3\n");
  ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
  s.SetProgram(fake);
  faults.clear();
  stops.clear();
  ended = 0;
  ASSERT_TRUE(s.Start(image));
  ASSERT_TRUE(Until([&] { return ended > 0; }, 10));
  EXPECT_EQ(faults, std::vector<std::string>{"Der Simulator " + fake +
                                             " wurde unerwartet beendet (Exit-Status 3).\n"
                                             "Meldung: kaputt: keine CPU"});
  EXPECT_TRUE(stops.empty());
}
