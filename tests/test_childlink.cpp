// The child process on pipes that the simulator session uses: data both ways through the
// event loop, also more than a pipe holds; exit statuses; a program that is missing; a
// child that closed its input (no SIGPIPE for the program); ending a child together with
// what it started.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>

#include "services/childlink.h"
#include "support/gui.h"

namespace {

bool Until(const std::function<bool()>& done, double seconds = 20) { return PumpUntil(done, seconds); }

struct Watched {
  std::unique_ptr<ChildLink> link = MakePipeLink();
  std::string out, err;
  int status = -2;  // -2: not ended yet
  Watched() {
    link->on_output = [this](const char* d, size_t n) { out.append(d, n); };
    link->on_errors = [this](const char* d, size_t n) { err.append(d, n); };
    link->on_exit = [this](int s) { status = s; };
  }
};

}  // namespace

TEST(ChildLink, DataBothWays) {
  Watched w;
  int error = 0;
  ASSERT_TRUE(w.link->Start({"cat"}, &error)) << error;
  EXPECT_TRUE(w.link->Running());
  // Far more than a pipe takes at once: the rest goes out as cat reads.
  std::string big;
  for (int i = 0; big.size() < 1 << 20; ++i) big += "Zeile " + std::to_string(i) + "\n";
  w.link->Send(big);
  w.link->Send("Ende\n");
  ASSERT_TRUE(Until([&] { return w.out.size() >= big.size() + 5; })) << w.out.size();
  EXPECT_TRUE(w.out == big + "Ende\n");
  w.link->Terminate();
  EXPECT_FALSE(w.link->Running());
  EXPECT_EQ(w.status, -2) << "no exit callback after Terminate";
}

TEST(ChildLink, ExitStatusAndErrors) {
  struct Case {
    const char* script;
    const char* out;
    const char* err;
    bool exited;
    int code;  // exit code or signal
  } cases[] = {
      {"echo hallo; echo fehler >&2; exit 3", "hallo\n", "fehler\n", true, 3},
      {"echo letzte Worte >&2; kill -9 $$", "", "letzte Worte\n", false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Watched w;
    int error = 0;
    ASSERT_TRUE(w.link->Start({"sh", "-c", c.script}, &error));
    ASSERT_TRUE(Until([&] { return w.status != -2; }));
    EXPECT_EQ(w.out, c.out);
    EXPECT_EQ(w.err, c.err) << "standard error comes before the news of the end";
    EXPECT_EQ(WIFEXITED(w.status) != 0, c.exited);
    EXPECT_EQ(c.exited ? WEXITSTATUS(w.status) : WTERMSIG(w.status), c.code);
    EXPECT_FALSE(w.link->Running());
  }

  Watched missing;
  int error = 0;
  EXPECT_FALSE(missing.link->Start({"quarzwerk-gibt-es-nicht"}, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(missing.link->Running());
}

TEST(ChildLink, WritingToAChildThatStoppedReading) {
  Watched w;
  int error = 0;
  // Closes its input, says so, and lives on for a while.
  ASSERT_TRUE(w.link->Start({"sh", "-c", "exec 0<&-; echo zu; sleep 5"}, &error));
  ASSERT_TRUE(Until([&] { return w.out == "zu\n"; }));
  w.link->Send(std::string(200000, 'x'));  // would raise SIGPIPE and end the test
  Fl::wait(0.05);
  w.link->Send("noch mehr\n");
  EXPECT_TRUE(w.link->Running());
  w.link->Terminate();
  EXPECT_FALSE(w.link->Running());
}

TEST(ChildLink, TerminateEndsTheWholeGroup) {
  Watched w;
  int error = 0;
  // The child starts a grandchild in the background and tells its number.
  ASSERT_TRUE(w.link->Start({"sh", "-c", "sleep 60 & echo $!; wait"}, &error));
  ASSERT_TRUE(Until([&] { return w.out.find('\n') != std::string::npos; }));
  const pid_t grandchild = atoi(w.out.c_str());
  ASSERT_GT(grandchild, 0);
  EXPECT_EQ(getpgid(grandchild), w.link->pid()) << "a group of its own";
  w.link->Terminate();
  // The grandchild is not ours to reap; it is gone or a zombie of init shortly after.
  EXPECT_TRUE(Until([&] {
    if (kill(grandchild, 0) != 0) return true;
    std::string stat = ReadFile("/proc/" + std::to_string(grandchild) + "/stat");
    return stat.find(") Z ") != std::string::npos;
  }, 5));
}
