// `cmake --install` puts the program, a desktop entry and its icon in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/gui.h"

TEST(Install, ProgramDesktopEntryAndIcon) {
  TempDir prefix("qw-install");
  // The prefix given here overrides the configured one, so everything lands in the temporary
  // folder.
  std::string cmd = "cmake --install '" QW_BINARY_DIR "' --prefix '" + prefix.path() + "' >/dev/null";
  ASSERT_EQ(system(cmd.c_str()), 0);

  struct stat st;
  ASSERT_EQ(stat((prefix / "bin/quarzwerk").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  std::string desktop = ReadFile(prefix / "share/applications/quarzwerk.desktop");
  // A leading newline ties a key to the start of its line. The group header has none, as it may
  // open the file, and Categories has no closing newline, so more categories may follow.
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Quarzwerk\n",
                           "\nExec=quarzwerk %F\n", "\nIcon=quarzwerk\n", "\nTerminal=false\n",
                           "\nCategories=Development;"}) {
    EXPECT_NE(desktop.find(line), std::string::npos) << "missing: " << line;
  }
  std::string icon = ReadFile(prefix / "share/pixmaps/quarzwerk.xpm");
  EXPECT_EQ(icon.rfind("/* XPM */", 0), 0u);
  EXPECT_NE(icon.find("\"32 32 "), std::string::npos);
}
