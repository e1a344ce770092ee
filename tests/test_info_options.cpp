// quarzwerk --version and --help answer on standard output and end without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/version.h"
#include "support/gui.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the built program with `args` (shell words) and no DISPLAY in its environment.
Outcome RunProgram(const std::string& args, const std::string& redirect = "") {
  TempDir tmp("qw-opt");
  std::string cmd = "env -u DISPLAY '" QW_BINARY_DIR "/quarzwerk' " + args + " 2>'" +
                    (tmp / "err") + "'" + redirect;
  Outcome o;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  int rc = pclose(p);
  o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  o.err = ReadFile(tmp / "err");
  return o;
}

// Columns of a UTF-8 line: every byte that does not continue a character.
size_t Columns(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

TEST(InfoOptions, VersionAndHelpEndAtOnceWithoutADisplay) {
  const std::string version = "Quarzwerk " QW_VERSION "\n";
  struct Case {
    const char* args;
    bool help;  // else the version
  } cases[] = {
      {"--version", false},
      {"--help", true},
      {"-h", true},
      // A toolkit option before it changes nothing: no display is opened, not even one named.
      {"-display nowhere:7 --version", false},
      {"-geometry 300x200+0+0 --help", true},
      // The first of the two decides.
      {"--help --version", true},
      {"--version --help", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = RunProgram(c.args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    if (c.help) {
      EXPECT_EQ(o.out.rfind("Aufruf: quarzwerk ", 0), 0u) << o.out;
    } else {
      EXPECT_EQ(o.out, version);
    }
  }
}

TEST(InfoOptions, HelpNamesItsOptionsAndTheToolkitsInShortGermanLines) {
  Outcome o = RunProgram("--help");
  ASSERT_EQ(o.status, 0);
  for (const char* word : {"--help ", "--version ", "-display ", "-geometry ", "quarzwerk(1)",
                           "Größe und Lage des Fensters"}) {
    EXPECT_NE(o.out.find(word), std::string::npos) << "missing: " << word;
  }
  ASSERT_FALSE(o.out.empty());
  EXPECT_EQ(o.out.back(), '\n');
  size_t start = 0;
  while (start < o.out.size()) {
    size_t end = o.out.find('\n', start);
    std::string line = o.out.substr(start, end - start);
    EXPECT_LE(Columns(line), 80u) << line;
    start = end + 1;
  }
}

TEST(InfoOptions, AFailedWriteEndsWithAnError) {
  // Standard output on a full device: the answer is lost, and the exit status says so.
  Outcome o = RunProgram("--version", " >/dev/full");
  EXPECT_NE(o.status, 0);
}
