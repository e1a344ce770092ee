// The child-process runner with real children inside the toolkit's event loop: lines per
// stream in order, exit statuses and signals, stopping (also of grandchildren), faults
// before the start, step sequences with the copies of their streams in files.
#include <FL/Fl.H>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "services/toolrunner.h"
#include "support/gui.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Runs the loop until `done` or `seconds` have passed.
template <class F>
bool LoopUntil(F done, double seconds) {
  const auto start = Clock::now();
  while (!done()) {
    if (Since(start) > seconds) return false;
    Fl::wait(0.02);
  }
  return true;
}

// A runner with every callback recorded.
struct Recorder {
  ToolRunner runner;
  std::vector<std::string> out, err;
  std::vector<std::string> events;  // "step N", "end N", "line", in order
  std::vector<RunResult> step_ends;
  bool ended = false;
  RunResult end;

  Recorder() {
    runner.on_step = [this](size_t i, const RunStep&) { events.push_back("step " + std::to_string(i)); };
    runner.on_line = [this](RunStream s, const std::string& l) {
      (s == RunStream::Out ? out : err).push_back(l);
    };
    runner.on_step_end = [this](size_t i, const RunResult& r) {
      events.push_back("end " + std::to_string(i));
      step_ends.push_back(r);
    };
    runner.on_end = [this](const RunResult& r) {
      ended = true;
      end = r;
    };
  }
  bool Run(const std::string& line, double seconds = 20) {
    RunStep s;
    s.line = line;
    return runner.Start(s) && Wait(seconds);
  }
  bool Wait(double seconds = 20) {
    return LoopUntil([this] { return ended; }, seconds);
  }
};

// The process is gone (or only a zombie waiting for a parent that is not us).
bool Gone(int pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t paren = all.rfind(')');
  return paren != std::string::npos && paren + 2 < all.size() && all[paren + 2] == 'Z';
}

std::vector<std::string> Numbered(const char* prefix, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

}  // namespace

// Interleaved writes to both streams come back complete and in order per stream.
TEST(ToolRunner, LinesKeepTheirOrderPerStream) {
  Recorder rec;
  ASSERT_TRUE(rec.Run("i=1; while [ $i -le 3000 ]; do echo out$i; echo err$i >&2; i=$((i+1)); done"));
  EXPECT_EQ(rec.out, Numbered("out", 3000));
  EXPECT_EQ(rec.err, Numbered("err", 3000));
  EXPECT_TRUE(rec.end.Ok());
  EXPECT_FALSE(rec.end.silent);
}

TEST(ToolRunner, LineEnds) {
  struct Case {
    const char* what;
    const char* line;
    std::vector<std::string> out, err;
    bool silent;
  } cases[] = {
      {"no final newline", "printf 'a\\nb'", {"a", "b"}, {}, false},
      {"standard error without newline", "printf e >&2", {}, {"e"}, false},
      {"carriage return before the newline", "printf 'x\\r\\ny\\r\\n'", {"x", "y"}, {}, false},
      {"empty lines stay", "printf '\\n\\nz\\n'", {"", "", "z"}, {}, false},
      {"prints nothing", "true", {}, {}, true},
      {"reads nothing: standard input is empty", "cat", {}, {}, true},
      {"endless line cut into pieces",
       "head -c 40000 /dev/zero | tr '\\0' x",
       {std::string(ToolRunner::kMaxLine, 'x'), std::string(ToolRunner::kMaxLine, 'x'),
        std::string(40000 - 2 * ToolRunner::kMaxLine, 'x')},
       {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    ASSERT_TRUE(rec.Run(c.line));
    EXPECT_EQ(rec.out, c.out);
    EXPECT_EQ(rec.err, c.err);
    EXPECT_EQ(rec.end.silent, c.silent);
    EXPECT_TRUE(rec.end.Ok());
  }
}

TEST(ToolRunner, ExitStatusAndSignal) {
  struct Case {
    const char* line;
    RunResult::How how;
    int code;
  } cases[] = {
      {"exit 0", RunResult::How::Exited, 0},
      {"exit 3", RunResult::How::Exited, 3},
      {"qw-no-such-program-here", RunResult::How::Exited, 127},
      {"kill -SEGV $$", RunResult::How::Signalled, SIGSEGV},
      {"kill -TERM $$", RunResult::How::Signalled, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Recorder rec;
    ASSERT_TRUE(rec.Run(c.line));
    EXPECT_EQ(rec.end.how, c.how);
    EXPECT_EQ(rec.end.code, c.code);
    EXPECT_EQ(rec.end.Ok(), c.code == 0);
    EXPECT_FALSE(rec.end.stopped);
  }
}

// The working folder, the environment, and only the three standard streams inherited.
TEST(ToolRunner, FolderAndStreams) {
  TempDir tmp("qw-runner");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);  // not close-on-exec: the child must still not get it
  Recorder rec;
  RunStep s;
  s.folder = tmp.path();
  s.line = "pwd; for f in " + std::to_string(fds[0]) + " " + std::to_string(fds[1]) +
           "; do [ -e /proc/self/fd/$f ] && echo leaked $f; done; true";
  ASSERT_TRUE(rec.runner.Start(s));
  ASSERT_TRUE(rec.Wait());
  EXPECT_EQ(rec.out, std::vector<std::string>{tmp.path()});
  close(fds[0]);
  close(fds[1]);
}

TEST(ToolRunner, StopEndsSleepWithinASecond) {
  Recorder rec;
  RunStep s;
  s.line = "sleep 60";
  ASSERT_TRUE(rec.runner.Start(s));
  LoopUntil([] { return false; }, 0.2);
  ASSERT_TRUE(rec.runner.Running());
  const auto stop = Clock::now();
  rec.runner.Stop();
  ASSERT_TRUE(rec.Wait(5));
  EXPECT_LT(Since(stop), 1.0);
  EXPECT_TRUE(rec.end.stopped);
  EXPECT_FALSE(rec.end.Ok());
  EXPECT_EQ(rec.end.how, RunResult::How::Signalled);
  EXPECT_EQ(rec.end.code, SIGTERM);
  EXPECT_FALSE(rec.runner.Running());
}

// A grandchild goes with the child, also one that ignores SIGTERM (it gets SIGKILL after
// the grace period) and keeps the pipes open.
TEST(ToolRunner, StopReachesGrandchildren) {
  struct Case {
    const char* what;
    const char* line;
  } cases[] = {
      {"background sleep", "sleep 60 & echo $!; wait"},
      {"background sleep that ignores SIGTERM", "(trap '' TERM; sleep 60) & echo $!; wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    rec.runner.SetGrace(0.3);
    RunStep s;
    s.line = c.line;
    ASSERT_TRUE(rec.runner.Start(s));
    ASSERT_TRUE(LoopUntil([&] { return !rec.out.empty(); }, 5));
    const int grandchild = atoi(rec.out[0].c_str());
    ASSERT_GT(grandchild, 0);
    const auto stop = Clock::now();
    rec.runner.Stop();
    ASSERT_TRUE(rec.Wait(5));
    EXPECT_LT(Since(stop), 1.5);
    EXPECT_TRUE(rec.end.stopped);
    EXPECT_TRUE(LoopUntil([&] { return Gone(grandchild); }, 2)) << "pid " << grandchild;
  }
}

// A child that ends while something it started in the background still holds the
// pipes: the step ends shortly after the child, not when the background job does.
TEST(ToolRunner, EndsWhenTheChildEndsDespiteBackgroundJob) {
  Recorder rec;
  RunStep s;
  s.line = "sleep 30 & echo $!; echo done";
  const auto start = Clock::now();
  ASSERT_TRUE(rec.runner.Start(s));
  ASSERT_TRUE(rec.Wait(5));
  EXPECT_LT(Since(start), 2.0);
  EXPECT_TRUE(rec.end.Ok());
  ASSERT_EQ(rec.out.size(), 2u);
  EXPECT_EQ(rec.out[1], "done");
  kill(atoi(rec.out[0].c_str()), SIGKILL);
}

TEST(ToolRunner, DestroyedWhileRunningKillsTheChild) {
  int pid = 0;
  {
    Recorder rec;
    RunStep s;
    s.line = "echo $$; sleep 60";
    ASSERT_TRUE(rec.runner.Start(s));
    ASSERT_TRUE(LoopUntil([&] { return !rec.out.empty(); }, 5));
    pid = atoi(rec.out[0].c_str());
    ASSERT_GT(pid, 0);
  }
  EXPECT_TRUE(LoopUntil([&] { return Gone(pid); }, 2));
}

// Steps that cannot start are reported with the reason and the name concerned.
TEST(ToolRunner, FaultsBeforeTheStart) {
  TempDir tmp("qw-runner");
  WriteFile(tmp / "notexec", "#!/bin/sh\necho hi\n");
  chmod((tmp / "notexec").c_str(), 0644);
  struct Case {
    const char* what;
    RunStep step;
    RunFault fault;
    int err;
    std::string name;
  } cases[] = {
      {"program not found", {"", {"qw-no-such-program"}, "", {}, {}}, RunFault::Program, ENOENT,
       "qw-no-such-program"},
      {"program not executable", {"", {tmp / "notexec"}, "", {}, {}}, RunFault::Program, EACCES,
       tmp / "notexec"},
      {"folder missing", {"true", {}, tmp / "missing", {}, {}}, RunFault::Folder, ENOENT,
       tmp / "missing"},
      {"copy file in a missing folder", {"true", {}, "", {tmp / "no/x.log", false}, {}},
       RunFault::File, ENOENT, tmp / "no/x.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    ASSERT_TRUE(rec.runner.Start(c.step));
    ASSERT_TRUE(rec.Wait(5));
    EXPECT_EQ(rec.end.how, RunResult::How::NotStarted);
    EXPECT_EQ(rec.end.fault, c.fault);
    EXPECT_EQ(rec.end.code, c.err);
    EXPECT_EQ(rec.end.what, c.name);
    EXPECT_FALSE(rec.end.Ok());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"step 0", "end 0"}));
    EXPECT_FALSE(rec.runner.Running());
  }
}

TEST(ToolRunner, ArgvRunsWithoutShell) {
  Recorder rec;
  RunStep s;
  s.argv = {"printf", "%s|%s\\n", "a b", "$HOME;'x'"};
  ASSERT_TRUE(rec.runner.Start(s));
  ASSERT_TRUE(rec.Wait());
  EXPECT_EQ(rec.out, std::vector<std::string>{"a b|$HOME;'x'"});
}

// One run at a time; the next may start from the end callback of the one before.
TEST(ToolRunner, OneRunAtATime) {
  Recorder rec;
  RunStep slow;
  slow.line = "sleep 0.3; echo first";
  RunStep other;
  other.line = "echo second";
  ASSERT_TRUE(rec.runner.Start(slow));
  EXPECT_FALSE(rec.runner.Start(other));
  EXPECT_FALSE(rec.runner.Start(std::vector<RunStep>{}));
  bool again = false;
  rec.runner.on_end = [&](const RunResult&) {
    if (!again) again = rec.runner.Start(other);
    else rec.ended = true;
  };
  ASSERT_TRUE(rec.Wait());
  EXPECT_TRUE(again);
  EXPECT_EQ(rec.out, (std::vector<std::string>{"first", "second"}));
}

// The steps of a compile: each begins after the one before has ended, also after a
// failure; the run reports the first failure. With stop_at_failure the rest is skipped.
TEST(ToolRunner, StepsRunInOrder) {
  TempDir tmp("qw-runner");
  std::vector<RunStep> steps(3);
  steps[0].line = "sleep 0.3; echo one; touch flag; exit 4";
  steps[1].line = "test -f flag && echo two-saw-flag; exit 5";
  steps[2].line = "echo three";
  for (RunStep& s : steps) s.folder = tmp.path();

  Recorder rec;
  ASSERT_TRUE(rec.runner.Start(steps));
  ASSERT_TRUE(rec.Wait());
  EXPECT_EQ(rec.out, (std::vector<std::string>{"one", "two-saw-flag", "three"}));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"step 0", "end 0", "step 1", "end 1", "step 2", "end 2"}));
  ASSERT_EQ(rec.step_ends.size(), 3u);
  EXPECT_EQ(rec.step_ends[0].code, 4);
  EXPECT_EQ(rec.step_ends[1].code, 5);
  EXPECT_EQ(rec.step_ends[2].code, 0);
  EXPECT_EQ(rec.end.code, 4);
  EXPECT_GE(rec.end.seconds, rec.step_ends[0].seconds);

  Recorder strict;
  ASSERT_TRUE(strict.runner.Start(steps, true));
  ASSERT_TRUE(strict.Wait());
  EXPECT_EQ(strict.out, (std::vector<std::string>{"one"}));
  EXPECT_EQ(strict.end.code, 4);
}

TEST(ToolRunner, StopSkipsLaterSteps) {
  std::vector<RunStep> steps(2);
  steps[0].line = "sleep 60";
  steps[1].line = "echo never";
  Recorder rec;
  ASSERT_TRUE(rec.runner.Start(steps));
  LoopUntil([] { return false; }, 0.2);
  rec.runner.Stop();
  ASSERT_TRUE(rec.Wait(5));
  EXPECT_TRUE(rec.end.stopped);
  EXPECT_TRUE(rec.out.empty());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"step 0", "end 0"}));
}

// The copies of the streams hold exactly what the shell's redirections would have
// written: created or emptied with "1>"/"2>", appended with "1>>"/"2>>".
TEST(ToolRunner, CopiesMatchTheShellsRedirections) {
  TempDir tmp("qw-runner");
  const std::string a = "printf 'out1\\nno newline'; printf 'err1\\n\\tx' >&2";
  const std::string b = "echo out2; echo err2 >&2; printf '\\303\\274\\r\\n' >&2";
  // Old content that the first step must empty.
  WriteFile(tmp / "r.log", "stale\n");
  WriteFile(tmp / "r.err", "stale\n");
  WriteFile(tmp / "s.log", "stale\n");
  WriteFile(tmp / "s.err", "stale\n");
  const std::string shell = "cd '" + tmp.path() + "' && { " + a + "; } 1> s.log 2> s.err && { " + b +
                            "; } 1>> s.log 2>> s.err";
  ASSERT_EQ(system(shell.c_str()), 0);

  std::vector<RunStep> steps(2);
  steps[0].line = a;
  steps[0].out_copy = {tmp / "r.log", false};
  steps[0].err_copy = {tmp / "r.err", false};
  steps[1].line = b;
  steps[1].out_copy = {tmp / "r.log", true};
  steps[1].err_copy = {tmp / "r.err", true};
  Recorder rec;
  ASSERT_TRUE(rec.runner.Start(steps));
  ASSERT_TRUE(rec.Wait());
  EXPECT_EQ(ReadFile(tmp / "r.log"), ReadFile(tmp / "s.log"));
  EXPECT_EQ(ReadFile(tmp / "r.err"), ReadFile(tmp / "s.err"));
  EXPECT_EQ(ReadFile(tmp / "r.log"), "out1\nno newlineout2\n");
  // The lines themselves still come to the callback.
  EXPECT_EQ(rec.out, (std::vector<std::string>{"out1", "no newline", "out2"}));
  EXPECT_EQ(rec.err, (std::vector<std::string>{"err1", "\tx", "err2", "\xC3\xBC"}));
}
