// The layer check (scripts/check_layers.py) on small trees of its own and on a copy of the
// program's own sources, in temporary folders: it passes a tree whose files look down,
// and fails on a planted include of a higher layer, on files of one layer that call each
// other in a circle, and on a lower layer that uses more of the toolkit than it may.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <utility>
#include <vector>

#include "core/cmdline.h"
#include "support/gui.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A tree that passes: a pure header, a service, an editor part that uses both and two
// handler files that each use it, each with a header of its own.
const Files kSound = {
    {"core/words.h", "#pragma once\nint Words();\n"},
    {"core/words.cpp", "#include \"core/words.h\"\nint Words() { return 1; }\n"},
    {"services/runner.h", "#pragma once\n#include <FL/Fl.H>\n"},
    {"editor/view.h", "#pragma once\n#include <FL/Fl_Widget.H>\n#include \"core/words.h\"\n"},
    {"editor/view.cpp", "#include \"editor/view.h\"\n#include \"services/runner.h\"\n"},
    {"commands/open.h", "#pragma once\nvoid Open();\n"},
    {"commands/open.cpp", "#include \"commands/open.h\"\n#include \"editor/view.h\"\n"},
    {"commands/save.h", "#pragma once\nvoid Save();\n"},
    {"commands/save.cpp", "#include \"commands/save.h\"\n#include \"editor/view.h\"\n"},
};

struct Result {
  int status;
  std::string said;  // what it wrote on either stream
};

// Runs the check on the tree under `top`.
Result CheckTree(const std::string& top) {
  const std::string out = top + "/said";
  const std::string line = "python3 " + ShellQuote(std::string(QW_SOURCE_DIR) + "/scripts/check_layers.py") +
                           " " + ShellQuote(top) + " >" + ShellQuote(out) + " 2>&1";
  const int status = system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
}

// Writes the sound tree with `changes` (a file's new text replaces the sound one) into a
// fresh folder and runs the check on it.
Result Check(const Files& changes) {
  TempDir top("qw-layers");
  Files files = kSound;
  for (const auto& c : changes) {
    bool replaced = false;
    for (auto& f : files)
      if (f.first == c.first) f.second = c.second, replaced = true;
    if (!replaced) files.push_back(c);
  }
  for (const auto& f : files) {
    mkdir((top / f.first.substr(0, f.first.find('/'))).c_str(), 0755);
    WriteFile(top / f.first, f.second);
  }
  return CheckTree(top.path());
}

bool Says(const Result& r, const std::string& text) { return r.said.find(text) != std::string::npos; }

}  // namespace

TEST(LayerCheck, PassesFilesThatLookDown) {
  const Result r = Check({});
  EXPECT_EQ(r.status, 0) << r.said;
  // And the program's own tree.
  const std::string line = "python3 " + ShellQuote(std::string(QW_SOURCE_DIR) + "/scripts/check_layers.py") + " " +
                           ShellQuote(QW_SOURCE_DIR) + " >/dev/null 2>&1";
  EXPECT_EQ(system(line.c_str()), 0);
}

TEST(LayerCheck, FailsOnAPlantedFault) {
  struct Case {
    const char* what;
    Files changes;
    std::string says;
  } cases[] = {
      {"an include of a higher layer",
       {{"core/words.cpp", "#include \"core/words.h\"\n#include \"editor/view.h\"\n"}},
       "core/words.cpp:2: core/ includes editor/view.h from the higher layer editor/"},
      {"a source that calls a handler of another file, which calls back",
       {{"commands/open.cpp", "#include \"commands/open.h\"\n#include \"commands/save.h\"\n"},
        {"commands/save.cpp", "#include \"commands/save.h\"\n#include \"commands/open.h\"\n"}},
       "circle of files: commands/open -> commands/save -> commands/open"},
      {"a circle of three through a header",
       {{"commands/open.cpp", "#include \"commands/open.h\"\n#include \"commands/save.h\"\n"},
        {"commands/save.h", "#pragma once\n#include \"commands/quit.h\"\n"},
        {"commands/quit.h", "#pragma once\nvoid Quit();\n"},
        {"commands/quit.cpp", "#include \"commands/quit.h\"\n#include \"commands/open.h\"\n"}},
       "circle of files: commands/open -> commands/save -> commands/quit -> commands/open"},
      {"the pure layer with the toolkit",
       {{"core/words.h", "#pragma once\n#include <FL/Fl.H>\n"}},
       "core/words.h:2: core/ includes FL/Fl.H"},
      {"a service with a widget",
       {{"services/runner.h", "#pragma once\n#include <FL/Fl.H>\n#include <FL/Fl_Window.H>\n"}},
       "services/runner.h:3: services/ includes FL/Fl_Window.H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Check(c.changes);
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_TRUE(Says(r, c.says)) << r.said;
  }
}

// The program's own layers copied, each fault planted alone in a fresh copy: an include
// of the window in the pure layer, and two handler files that call each other.
TEST(LayerCheck, FailsOnFaultsPlantedInACopyOfTheProgram) {
  const char* layers = "core services editor highlight workspace commands app";
  const auto Copy = [&](TempDir& top) {
    const std::string line = std::string("cd ") + ShellQuote(QW_SOURCE_DIR) + " && cp -r " + layers + " " +
                             ShellQuote(top.path());
    ASSERT_EQ(system(line.c_str()), 0);
  };
  const auto Append = [](const std::string& path, const std::string& text) {
    WriteFile(path, ReadFile(path) + text);
  };

  {
    TempDir top("qw-layers");
    Copy(top);
    const Result r = CheckTree(top.path());
    EXPECT_EQ(r.status, 0) << r.said;
  }
  {
    TempDir top("qw-layers");
    Copy(top);
    const std::string file = top / "core/textfile.cpp";
    const std::string text = ReadFile(file);
    const size_t line = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Append(file, "#include \"app/mainwindow.h\"\n");
    const Result r = CheckTree(top.path());
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_TRUE(Says(r, "core/textfile.cpp:" + std::to_string(line) +
                            ": core/ includes app/mainwindow.h from the higher layer app/"))
        << r.said;
  }
  {
    TempDir top("qw-layers");
    Copy(top);
    Append(top / "commands/file_commands.cpp", "#include \"commands/tool_commands.h\"\n");
    Append(top / "commands/tool_commands.cpp", "#include \"commands/file_commands.h\"\n");
    const Result r = CheckTree(top.path());
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_TRUE(Says(r, "circle of files: commands/file_commands -> commands/tool_commands -> commands/file_commands") ||
                Says(r, "circle of files: commands/tool_commands -> commands/file_commands -> commands/tool_commands"))
        << r.said;
  }
}
