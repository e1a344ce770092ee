// Files from the command line, with the toolkit's options taken out.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/toolkit_args.h"
#include "core/cmdargs.h"
#include "support/x11.h"

namespace {

using Words = std::vector<std::string>;

// argv of the words, with the program's name first.
struct Argv {
  explicit Argv(const Words& w) : words(w) {
    words.insert(words.begin(), "quarzwerk");
    for (std::string& s : words) ptrs.push_back(&s[0]);
    ptrs.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words.size()); }
  char** argv() { return ptrs.data(); }
  Words words;
  std::vector<char*> ptrs;
};

// A stand-in for the toolkit: -iconic alone, -geometry and -title with a value.
int FakeOption(int argc, char** argv, int i) {
  if (!strcmp(argv[i], "-iconic")) return 1;
  if ((!strcmp(argv[i], "-geometry") || !strcmp(argv[i], "-title")) && i + 1 < argc) return 2;
  return 0;
}

}  // namespace

TEST(CommandLine, SeparatesFilesFromOptionsInOrder) {
  struct Case {
    Words args;
    Words files;
    Words unknown;
  } cases[] = {
      {{}, {}, {}},
      {{"a.asm", "b.c"}, {"a.asm", "b.c"}, {}},
      {{"-geometry", "800x600", "a.asm", "-iconic", "b.c"}, {"a.asm", "b.c"}, {}},
      {{"b.c", "-title", "x.c", "a.asm"}, {"b.c", "a.asm"}, {}},  // x.c is the title
      {{"-bogus", "a.asm"}, {"a.asm"}, {"-bogus"}},
      {{"a.asm", "--", "-iconic", "--", "c d.c"}, {"a.asm", "-iconic", "--", "c d.c"}, {}},
      {{"-", "-title"}, {"-"}, {"-title"}},  // a value is missing
      {{"./-odd.asm", "/abs/x y.h"}, {"./-odd.asm", "/abs/x y.h"}, {}},
  };
  for (Case& c : cases) {
    Argv a(c.args);
    CommandLine cl = SplitCommandLine(a.argc(), a.argv(), FakeOption);
    SCOPED_TRACE(a.argc());
    EXPECT_EQ(cl.files, c.files);
    EXPECT_EQ(cl.unknown, c.unknown);
  }
}

TEST(CommandLine, TheToolkitTakesItsOwnOptions) {
  ASSERT_TRUE(WaitForDisplay(10));
  Argv a({"-geometry", "300x200+10+20", "first.asm", "-title", "Probe", "-name", "probe",
          "second.c", "-nonsense", "-kbd"});
  CommandLine cl = ToolkitCommandLine(a.argc(), a.argv());
  EXPECT_EQ(cl.files, (Words{"first.asm", "second.c"}));
  EXPECT_EQ(cl.unknown, Words{"-nonsense"});
  // Showing a window with the same command line applies the options, without reading
  // the file names as options.
  Fl_Window w(100, 100, "Quarzwerk - ");
  w.show(a.argc(), a.argv());
  Fl::check();
  EXPECT_STREQ(w.label(), "Probe");
  EXPECT_STREQ(w.xclass(), "probe");
  EXPECT_EQ(w.w(), 300);
  EXPECT_EQ(w.h(), 200);
  w.hide();
}
