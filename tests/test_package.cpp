// The Debian package from scripts/package.sh: its control fields, its files, lintian's
// verdict, and the program, manual page and change log inside it with the build's version.
// CTest builds the package once beforehand (fixture package_build); run directly, the
// first test builds it when it is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "app/version.h"
#include "support/gui.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output and standard error
};

// Runs a shell command line; returns its exit status and output.
Outcome Shell(const std::string& cmd) {
  Outcome o;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return o;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  int rc = pclose(p);
  o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return o;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

const std::string kBuild = QW_BINARY_DIR "/package";

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    arch_ = Trim(Shell("dpkg --print-architecture").out);
    deb_ = kBuild + "/quarzwerk_" QW_VERSION "_" + arch_ + ".deb";
    if (!FileExists(deb_)) {
      Outcome o = Shell("QW_NO_SETUP=1 QW_PACKAGE_BUILD='" + kBuild + "' '" QW_SOURCE_DIR
                      "/scripts/package.sh'");
      ASSERT_EQ(o.status, 0) << o.out;
    }
  }
  void SetUp() override { ASSERT_TRUE(FileExists(deb_)) << deb_; }

  static std::string Field(const char* name) {
    return Trim(Shell("dpkg-deb --field '" + deb_ + "' " + name).out);
  }

  static std::string arch_, deb_;
};
std::string Package::arch_, Package::deb_;

}  // namespace

TEST_F(Package, ControlFieldsWithComputedDependencies) {
  EXPECT_EQ(Field("Package"), "quarzwerk");
  EXPECT_EQ(Field("Version"), QW_VERSION);
  EXPECT_EQ(Field("Architecture"), arch_);
  EXPECT_EQ(Field("Recommends"), "sdcc, sdcc-ucsim, make");
  EXPECT_NE(Field("Maintainer"), "");
  EXPECT_NE(Field("Description").find("8051"), std::string::npos);

  // dpkg-shlibdeps names the shared libraries the program loads, with versions; FLTK is
  // inside the program and appears nowhere.
  std::string depends = Field("Depends");
  for (const char* lib : {"libc6 (>= ", "libstdc++6", "libx11-6", "libxft2", "libfontconfig1"}) {
    EXPECT_NE(depends.find(lib), std::string::npos) << "missing " << lib << " in " << depends;
  }
  EXPECT_EQ(depends.find("fltk"), std::string::npos) << depends;
}

TEST_F(Package, ExactlyTheInstalledFilesInTheirPlaces) {
  Outcome o = Shell("dpkg-deb --contents '" + deb_ + "'");
  ASSERT_EQ(o.status, 0) << o.out;
  const std::set<std::string> want = {
      "-rwxr-xr-x ./usr/bin/quarzwerk",
      "-rw-r--r-- ./usr/share/applications/quarzwerk.desktop",
      "-rw-r--r-- ./usr/share/pixmaps/quarzwerk.xpm",
      "-rw-r--r-- ./usr/share/man/man1/quarzwerk.1.gz",
      "-rw-r--r-- ./usr/share/doc/quarzwerk/copyright",
      "-rw-r--r-- ./usr/share/doc/quarzwerk/changelog.gz",
      "-rw-r--r-- ./usr/share/doc/quarzwerk/README.md.gz",
  };
  // Lines: mode owner/group size date time path.
  std::set<std::string> files;
  std::istringstream lines(o.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string mode, owner, size, date, time, path;
    f >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << line;
    if (mode[0] == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
    } else {
      files.insert(mode + " " + path);
    }
  }
  EXPECT_EQ(files, want);
}

TEST_F(Package, LintianFindsNoError) {
  ASSERT_EQ(Shell("command -v lintian").status, 0) << "lintian is missing (scripts/setup.sh installs it)";
  Outcome o = Shell("lintian --fail-on error '" + deb_ + "'");
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(("\n" + o.out).find("\nE: "), std::string::npos) << o.out;
}

TEST_F(Package, ProgramManualPageAndChangeLogCarryTheVersion) {
  TempDir root("qw-deb");
  Outcome x = Shell("dpkg-deb -x '" + deb_ + "' '" + root.path() + "'");
  ASSERT_EQ(x.status, 0) << x.out;

  // The packed program: stripped, FLTK inside, answers without a display.
  Outcome v = Shell("env -u DISPLAY '" + (root / "usr/bin/quarzwerk") + "' --version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "Quarzwerk " QW_VERSION "\n");

  Outcome man = Shell("zcat '" + (root / "usr/share/man/man1/quarzwerk.1.gz") + "'");
  ASSERT_EQ(man.status, 0) << man.out;
  EXPECT_NE(man.out.find("\n.TH QUARZWERK 1 "), std::string::npos);
  EXPECT_NE(man.out.find("\"Quarzwerk " QW_VERSION "\""), std::string::npos);
  // man formats it without a complaint from groff or tbl.
  Outcome shown = Shell("{ MANWIDTH=80 man --warnings -l '" +
                      (root / "usr/share/man/man1/quarzwerk.1.gz") + "' >/dev/null; }");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "");

  Outcome log = Shell("zcat '" + (root / "usr/share/doc/quarzwerk/changelog.gz") + "' | head -n 1");
  EXPECT_EQ(log.out.rfind("quarzwerk (" QW_VERSION ") ", 0), 0u) << log.out;
}
