// The message pane as a real widget in a bare window, fed by a run's log as the tool job
// feeds it: lines and their styles, the outcome and fault texts, places and their
// navigation, the bounded tail, and a real broken compile through the runner.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "app/msgpane.h"
#include "services/toolrunner.h"
#include "support/gui.h"
#include "support/x11.h"
#include "workspace/runlog.h"

namespace {

class Pane : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr);
    ASSERT_TRUE(WaitForDisplay(10));
    win.reset(new Fl_Window(700, 300, "pane"));
    pane = new MsgPane(0, 0, 700, 300);
    win->end();
    win->show();
    // What the tool job does with a line the user selected.
    pane->on_line = [this](size_t line, bool chosen) {
      const int place = log.SelectLine(line, chosen);
      if (place >= 0) opened.push_back(Show(log.Place(place)));
    };
    Pump(0.1);
  }

  // The run's events, through the log into the pane, as the tool job passes them on.
  void Add(const std::vector<RunLog::Line>& lines) {
    for (const RunLog::Line& l : lines) pane->Add(l.text, l.kind);
  }
  void Begin(const std::string& title, const std::string& folder) {
    log.Begin(folder);
    pane->Begin(title);
  }
  void Step(const RunStep& s) { Add(log.Step(s)); }
  void Line(RunStream stream, const std::string& text) { pane->Add(text, log.Add(stream, text)); }
  void StepEnd(const RunResult& r) { Add(log.StepEnd(r)); }
  void Finish(const RunResult& r) {
    Add(log.Finish(r));
    pane->Flush();
    pane->SetRunning(false);
  }
  // F8 and Shift+F8 as the tool job goes them: the pane shows the place's line, the
  // place opens. False without places.
  bool GoTo(int place) {
    if (place < 0) return false;
    pane->ShowLine(log.PlaceLine(static_cast<size_t>(place)));
    opened.push_back(Show(log.Place(static_cast<size_t>(place))));
    return true;
  }
  bool NextPlace() { return GoTo(log.NextPlace()); }
  bool PrevPlace() { return GoTo(log.PrevPlace()); }

  // Connects a runner to the log and the pane the way the tool job does.
  void Connect(ToolRunner& runner, bool& ended) {
    runner.on_step = [this](size_t, const RunStep& s) { Step(s); };
    runner.on_line = [this](RunStream st, const std::string& l) { Line(st, l); };
    runner.on_step_end = [this](size_t, const RunResult& r) { StepEnd(r); };
    runner.on_end = [this, &ended](const RunResult& r) {
      Finish(r);
      ended = true;
    };
  }

  static std::string Show(const MsgPlace& p) {
    return p.file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
  }

  // The display's lines (without the empty one after the last line end).
  std::vector<std::string> Lines() {
    pane->Flush();
    std::vector<std::string> v;
    const std::string all = BufText(pane->TextBuffer());
    size_t at = 0;
    while (at < all.size()) {
      size_t nl = all.find('\n', at);
      if (nl == std::string::npos) nl = all.size();
      v.push_back(all.substr(at, nl - at));
      at = nl + 1;
    }
    return v;
  }

  // The style letter of each line, and whether each line's styles are all the same.
  std::string LineStyles() {
    pane->Flush();
    const std::string text = BufText(pane->TextBuffer());
    const std::string styles = BufText(pane->StyleBuffer());
    EXPECT_EQ(text.size(), styles.size());
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') continue;
      out += styles[start];
      for (size_t k = start; k <= i; ++k)
        if (styles[k] != styles[start]) ADD_FAILURE() << "mixed styles in line " << out.size();
      start = i + 1;
    }
    return out;
  }

  // The selected text of the display.
  std::string Selected() { return SelectedText(pane->TextBuffer()); }

  std::unique_ptr<Fl_Window> win;
  MsgPane* pane = nullptr;
  RunLog log;
  std::vector<std::string> opened;
};

RunResult Exited(int code, double seconds) {
  RunResult r;
  r.how = RunResult::How::Exited;
  r.code = code;
  r.seconds = seconds;
  r.silent = false;
  return r;
}

bool WaitFor(bool& flag, double seconds) {
  auto start = std::chrono::steady_clock::now();
  while (!flag) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      return false;
    Fl::wait(0.02);
  }
  return true;
}

}  // namespace

TEST_F(Pane, LinesAndTheirStyles) {
  Begin("Make", "/p");
  RunStep step;
  step.line = "make -C '/p' FNM='x'";
  step.err_copy = {"/p/x y.err", false};
  step.out_copy = {"/p/x.log", true};
  Step(step);
  Line(RunStream::Out, "make: Entering directory '/p'");
  Line(RunStream::Err, "x.c:3: error 20: Undefined identifier 'y'");
  Line(RunStream::Err, "just standard error");
  Line(RunStream::Out, "../lib/u.c:7:2: warning: a warning on standard output");
  Line(RunStream::Out, "gr\xFC\xDF\x01" "e\tok \xC3\xA4");  // Latin-1 bytes, a control character
  // What a line says decides its colour, not the stream it came on.
  Line(RunStream::Err, "packihx: read 12 lines, wrote 20: OK.");
  Line(RunStream::Out, "?ASlink-Warning-Undefined Global 'foo' referenced by module 'main'");
  Line(RunStream::Err, "at 1: warning 118: option '--x' no longer supported");
  Line(RunStream::Out, "sh: 1: stcgal: not found");
  Finish(Exited(2, 0.46));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "$ make -C '/p' FNM='x' 1>> '/p/x.log' 2> '/p/x y.err'",
                         "make: Entering directory '/p'",
                         "x.c:3: error 20: Undefined identifier 'y'",
                         "just standard error",
                         "../lib/u.c:7:2: warning: a warning on standard output",
                         "gr\xC3\xBC\xC3\x9F?e\tok \xC3\xA4",
                         "packihx: read 12 lines, wrote 20: OK.",
                         "?ASlink-Warning-Undefined Global 'foo' referenced by module 'main'",
                         "at 1: warning 118: option '--x' no longer supported",
                         "sh: 1: stcgal: not found",
                         "Fehler (Status 2) nach 0,5 s",
                     }));
  EXPECT_EQ(LineStyles(), "EADAJAKBIBG");
  ASSERT_EQ(log.PlaceCount(), 2u);
  EXPECT_EQ(Show(log.Place(0)), "/p/x.c:3:0");
  EXPECT_EQ(log.Place(0).kind, MsgKind::Error);
  EXPECT_EQ(Show(log.Place(1)), "/lib/u.c:7:2");
  EXPECT_EQ(log.Place(1).kind, MsgKind::Warning);
  EXPECT_EQ(pane->Dropped(), 0u);

  // A new run starts empty.
  Begin("Shell", "/q");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(log.PlaceCount(), 0u);
  EXPECT_FALSE(NextPlace());
}

TEST_F(Pane, OutcomeAndFaultsInWords) {
  auto not_started = [](RunFault f, int err, const char* what) {
    RunResult r;
    r.how = RunResult::How::NotStarted;
    r.fault = f;
    r.code = err;
    r.what = what;
    return r;
  };
  RunResult signalled = Exited(0, 2.04);
  signalled.how = RunResult::How::Signalled;
  signalled.code = SIGSEGV;
  RunResult stopped = Exited(0, 3.0);
  stopped.how = RunResult::How::Signalled;
  stopped.code = SIGTERM;
  stopped.stopped = true;
  RunResult silent = Exited(0, 0.01);
  silent.silent = true;
  RunResult silent_fail = Exited(1, 0.01);
  silent_fail.silent = true;
  RunResult copy_broken = Exited(0, 0.2);
  copy_broken.copy_error = "/p/x.log";

  struct Case {
    const char* what;
    RunResult r;
    std::vector<std::string> lines;  // what StepEnd and Finish add
    std::string styles;
  } cases[] = {
      {"success", Exited(0, 0.43), {"Fertig nach 0,4 s"}, "F"},
      {"long run", Exited(0, 75.2), {"Fertig nach 1 min 15 s"}, "F"},
      {"failure", Exited(2, 1.0), {"Fehler (Status 2) nach 1,0 s"}, "G"},
      {"shell: program not found", Exited(127, 0.0),
       {"Fehler (Status 127) nach 0,0 s \xE2\x80\x93 Programm nicht gefunden"}, "G"},
      {"shell: program not executable", Exited(126, 0.0),
       {"Fehler (Status 126) nach 0,0 s \xE2\x80\x93 Programm nicht ausführbar"}, "G"},
      {"killed by a signal", signalled,
       {"Vom Signal SIGSEGV (11) beendet", "Fehler (Signal SIGSEGV) nach 2,0 s"}, "GG"},
      {"stopped", stopped, {"Abgebrochen nach 3,0 s"}, "G"},
      {"printed nothing", silent, {"Das Programm hat nichts ausgegeben.", "Fertig nach 0,0 s"}, "HF"},
      {"printed nothing and failed", silent_fail,
       {"Das Programm hat nichts ausgegeben.", "Fehler (Status 1) nach 0,0 s"}, "HG"},
      {"copy file not completely written", copy_broken,
       {"Datei \xE2\x80\x9E/p/x.log\xE2\x80\x9C wurde nicht vollständig geschrieben", "Fertig nach 0,2 s"},
       "GF"},
      {"program not found", not_started(RunFault::Program, ENOENT, "sdcc"),
       {"Programm \xE2\x80\x9Esdcc\xE2\x80\x9C nicht gefunden", "Fehler (nicht gestartet)"}, "GG"},
      {"program not executable", not_started(RunFault::Program, EACCES, "/p/tool"),
       {"Programm \xE2\x80\x9E/p/tool\xE2\x80\x9C kann nicht gestartet werden (keine Berechtigung)",
        "Fehler (nicht gestartet)"},
       "GG"},
      {"folder missing", not_started(RunFault::Folder, ENOENT, "/p/gone"),
       {"Ordner \xE2\x80\x9E/p/gone\xE2\x80\x9C kann nicht betreten werden (nicht vorhanden)",
        "Fehler (nicht gestartet)"},
       "GG"},
      {"copy file not writable", not_started(RunFault::File, EROFS, "/p/x.log"),
       {"Datei \xE2\x80\x9E/p/x.log\xE2\x80\x9C kann nicht geschrieben werden (Datenträger nur lesbar)",
        "Fehler (nicht gestartet)"},
       "GG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin("", "/p");
    pane->SetRunning(true);
    EXPECT_TRUE(pane->StopButton()->active());
    StepEnd(c.r);
    Finish(c.r);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(LineStyles(), c.styles);
    EXPECT_FALSE(pane->StopButton()->active());
  }
}

// F8 and Shift+F8: next and previous place from the selected line, with wrap-around;
// a click (ActivateLine) on a place opens it, on another line only selects it.
// The first error of a run that is not the follow-up of another: a linker that cannot
// open the object a failed compile did not write comes second; a fault in words counts.
TEST(RunLogErrors, FirstRealError) {
  struct Line {
    RunStream stream;
    const char* text;
  };
  const char* kFollowUp = "?ASlink-Error-Could not open file '/p/main.rel'";
  struct Case {
    const char* name;
    std::vector<Line> lines;
    bool fault;  // the run ends with a step that could not start
    long first;  // line of the run (the step's command line is line 0)
  } cases[] = {
      {"no error", {{RunStream::Out, "packihx: read 12 lines, wrote 20: OK."}}, false, -1},
      {"the follow-up comes first",
       {{RunStream::Err, kFollowUp}, {RunStream::Out, "main.c:3: error 20: Undefined identifier 'x'"}}, false, 2},
      {"only a follow-up", {{RunStream::Out, "plain"}, {RunStream::Err, kFollowUp}}, false, 2},
      {"warnings are no errors",
       {{RunStream::Err, "main.c:3: warning 158: overflow"}, {RunStream::Out, "at 1: error 258: bad option"}}, false, 2},
      {"a program that could not start", {{RunStream::Out, "plain"}}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunLog log;
    log.Begin("/p");
    RunStep step;
    step.line = "make";
    log.Step(step);
    for (const Line& l : c.lines) log.Add(l.stream, l.text);
    RunResult r;
    if (c.fault) {
      r.how = RunResult::How::NotStarted;
      r.fault = RunFault::Program;
      r.code = ENOENT;
      r.what = "stcgal";
      log.StepEnd(r);
    }
    log.Finish(r);
    EXPECT_EQ(log.FirstError(), c.first);
  }
}

TEST_F(Pane, PlaceNavigation) {
  Begin("", "/p");
  Line(RunStream::Out, "line 0");
  Line(RunStream::Err, "a.c:1: error 1: first");     // display line 1
  Line(RunStream::Out, "line 2");
  Line(RunStream::Out, "line 3");
  Line(RunStream::Err, "b.c:2: warning 2: second");  // 4
  Line(RunStream::Err, "c.c:3: error 3: third");     // 5
  Line(RunStream::Out, "line 6");

  ASSERT_TRUE(NextPlace());
  EXPECT_EQ(Selected(), "a.c:1: error 1: first\n");
  ASSERT_TRUE(NextPlace());
  ASSERT_TRUE(NextPlace());
  ASSERT_TRUE(NextPlace());  // wraps to the first
  EXPECT_EQ(opened, (std::vector<std::string>{"/p/a.c:1:0", "/p/b.c:2:0", "/p/c.c:3:0", "/p/a.c:1:0"}));
  EXPECT_EQ(log.CurrentPlace(), 0);
  opened.clear();
  ASSERT_TRUE(PrevPlace());  // wraps to the last
  EXPECT_EQ(Selected(), "c.c:3: error 3: third\n");
  ASSERT_TRUE(PrevPlace());
  EXPECT_EQ(opened, (std::vector<std::string>{"/p/c.c:3:0", "/p/b.c:2:0"}));

  // From a line between places.
  opened.clear();
  pane->ActivateLine(3);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Selected(), "line 3\n");
  ASSERT_TRUE(NextPlace());
  pane->ActivateLine(3);
  ASSERT_TRUE(PrevPlace());
  pane->ActivateLine(6);
  ASSERT_TRUE(NextPlace());  // none after: wraps to the first
  EXPECT_EQ(opened, (std::vector<std::string>{"/p/b.c:2:0", "/p/a.c:1:0", "/p/a.c:1:0"}));

  opened.clear();
  pane->ActivateLine(5);
  pane->ActivateLine(99);  // past the end: nothing
  EXPECT_EQ(opened, (std::vector<std::string>{"/p/c.c:3:0"}));
  EXPECT_EQ(log.CurrentPlace(), 2);
}

// At most kMaxLines lines stay; the first line then says how many went. Places from
// lines no longer shown stay reachable.
TEST_F(Pane, KeepsABoundedTail) {
  const size_t total = 25000;
  for (bool flood : {false, true}) {
    SCOPED_TRACE(flood ? "one flood between two display updates" : "display updated in between");
    opened.clear();
    Begin("", "/p");
    for (size_t i = 1; i <= total; ++i) {
      if (i == 5 || i == total - 5)
        Line(RunStream::Err, "x.c:" + std::to_string(i) + ": error 1: e");
      else
        Line(RunStream::Out, "line " + std::to_string(i));
      if (!flood && i % 3000 == 0) pane->Flush();
    }
    Finish(Exited(0, 1.0));
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), MsgPane::kMaxLines + 1);
    const size_t dropped = total + 1 - MsgPane::kMaxLines;  // the outcome line counts too
    EXPECT_EQ(pane->Dropped(), dropped);
    EXPECT_EQ(lines[0], "[15.001 fr\xC3\xBChere Zeilen ausgelassen]");
    EXPECT_EQ(lines[1], "line " + std::to_string(dropped + 1));
    EXPECT_EQ(lines[lines.size() - 2], "line " + std::to_string(total));
    EXPECT_EQ(lines.back(), "Fertig nach 1,0 s");
    const std::string styles = LineStyles();
    EXPECT_EQ(styles[0], MsgPane::ST_NOTE);
    EXPECT_EQ(styles.size(), lines.size());

    ASSERT_EQ(log.PlaceCount(), 2u);
    ASSERT_TRUE(NextPlace());  // its line is gone; the place still opens
    ASSERT_TRUE(NextPlace());
    EXPECT_EQ(Selected(), "x.c:" + std::to_string(total - 5) + ": error 1: e\n");
    pane->ActivateLine(0);  // the note line is no place
    EXPECT_EQ(opened, (std::vector<std::string>{"/p/x.c:5:0", "/p/x.c:24995:0"}));
  }
}

// The pane fed by the runner with the compile of a broken C file as the compile command
// runs it: each step's line with its redirections, the compiler's errors underlined as
// places of the source, the outcome; the log files as the shell would have written them.
TEST_F(Pane, ShowsARealCompile) {
  TempDir tmp("qw-pane");
  const std::string dir = tmp / "a b";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string src = dir + "/syntax.c";
  WriteFile(src, "#include <8051.h>\nvoid main(void) {\n  int x = ;\n  P1 = y;\n}\n");
  const std::string base = dir + "/syntax";

  std::vector<RunStep> steps(2);
  steps[0].line = "sdcc -mmcs51 --debug --verbose --nolospre -o '" + dir + "/' '" + src + "'";
  steps[0].out_copy = {base + ".log", false};
  steps[0].err_copy = {base + ".err", false};
  steps[1].line = "packihx '" + base + ".ihx' > '" + base + ".hex'";
  steps[1].err_copy = {base + ".log", true};
  for (RunStep& s : steps) s.folder = dir;

  ToolRunner runner;
  bool ended = false;
  Connect(runner, ended);
  Begin("Uebersetzen", dir);
  pane->SetRunning(true);
  ASSERT_TRUE(runner.Start(steps));
  ASSERT_TRUE(WaitFor(ended, 60));

  const std::vector<std::string> lines = Lines();
  const std::string styles = LineStyles();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "$ " + steps[0].line + " 1> '" + base + ".log' 2> '" + base + ".err'");
  EXPECT_EQ(styles[0], MsgPane::ST_COMMAND);
  std::vector<std::string> underlined;
  for (size_t i = 0; i < lines.size(); ++i)
    if (styles[i] == MsgPane::ST_ERROR_PLACE) underlined.push_back(lines[i]);
  EXPECT_EQ(underlined, (std::vector<std::string>{
                            src + ":3: syntax error: token -> ';' ; column 11",
                            src + ":4: error 1: Syntax error, declaration ignored at 'P1'"}));
  ASSERT_EQ(log.PlaceCount(), 2u);
  EXPECT_EQ(Show(log.Place(0)), src + ":3:11");
  EXPECT_EQ(Show(log.Place(1)), src + ":4:0");
  // packihx finds no image: its complaint, then the outcome of the first failing step.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "$ " + steps[1].line + " 2>> '" + base + ".log'"),
            lines.end());
  EXPECT_EQ(lines.back().rfind("Fehler (Status 1) nach ", 0), 0u) << lines.back();
  EXPECT_FALSE(pane->StopButton()->active());

  const std::string err = ReadFile(base + ".err");
  EXPECT_NE(err.find("syntax.c:3: syntax error"), std::string::npos) << err;
  EXPECT_NE(ReadFile(base + ".log").find("sdcc: Calling preprocessor..."), std::string::npos);
  EXPECT_NE(ReadFile(base + ".log").find("packihx"), std::string::npos);

  ASSERT_TRUE(NextPlace());
  EXPECT_EQ(opened, std::vector<std::string>{src + ":3:11"});
}

// Faults of real starts, said in words: a program that is not there, a tool that
// prints nothing.
TEST_F(Pane, RealFaults) {
  struct Case {
    const char* what;
    RunStep step;
    std::vector<std::string> lines;
  } cases[] = {
      {"program not found", {"", {"qw-no-such-tool", "x"}, "", {}, {}},
       {"$ qw-no-such-tool x", "Programm \xE2\x80\x9Eqw-no-such-tool\xE2\x80\x9C nicht gefunden",
        "Fehler (nicht gestartet)"}},
      {"prints nothing", {"true", {}, "", {}, {}},
       {"$ true", "Das Programm hat nichts ausgegeben.", "Fertig nach "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRunner runner;
    bool ended = false;
    Connect(runner, ended);
    Begin("", "");
    ASSERT_TRUE(runner.Start(c.step));
    ASSERT_TRUE(WaitFor(ended, 10));
    std::vector<std::string> lines = Lines();
    // The time taken varies: only the words before it are compared.
    if (!lines.empty() && lines.back().rfind("Fertig nach ", 0) == 0) lines.back() = "Fertig nach ";
    EXPECT_EQ(lines, c.lines);
  }
}

// Lines appear while the tool still runs, without waiting for its end.
TEST_F(Pane, ShowsLinesLive) {
  ToolRunner runner;
  bool ended = false;
  Connect(runner, ended);
  Begin("", "");
  RunStep s;
  s.line = "echo first; sleep 5; echo second";
  ASSERT_TRUE(runner.Start(s));
  auto start = std::chrono::steady_clock::now();
  while (BufText(pane->TextBuffer()).find("\nfirst\n") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    Fl::wait(0.02);
  EXPECT_NE(BufText(pane->TextBuffer()).find("$ " + s.line + "\nfirst\n"), std::string::npos);
  EXPECT_TRUE(runner.Running());
  runner.Stop();
  ASSERT_TRUE(WaitFor(ended, 5));
  EXPECT_EQ(Lines().back().rfind("Abgebrochen nach ", 0), 0u) << Lines().back();
}
