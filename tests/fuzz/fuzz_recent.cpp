// The settings file with the recent files: read, made sound, written and read back.
#include "core/prefsfile.h"
#include "core/recentfiles.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  // The doubled backslashes put octal escapes into the input as plain characters. The second seed
  // has a value continued on a line starting with "+" and an empty file1; the third has a width
  // too large for 64 bits.
  return {
      "; FLTK preferences file format 1.0\n; vendor: quarzwerk\n; application: quarzwerk\n\n[.]\n\n"
      "[./recent]\n\nfile0:/home/me/a.asm\nfile1:/tmp/\\303\\244 b.c\n\n[./window]\n\nx:10\ny:20\nw:900\nh:700\n",
      "[./recent]\nfile0:/a/very/long/path/that/goes/on/and/on/and/on/and/on/and/on/an\n+d/on.asm\nfile1:\n",
      "[./window]\nw:99999999999999999999\nh:-5\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrefsFile p;
  p.Parse(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> files;
  for (size_t i = 0; i < RECENT_MAX; ++i) files.push_back(p.Get("recent", "file" + std::to_string(i)));
  const std::vector<std::string> clean = RecentClean(files);
  FuzzCheck(clean.size() <= RECENT_MAX, "at most ten recent files");
  // The result is dropped: the call only has to survive whatever text stands there.
  PrefsInt(p.Get("window", "w"), 0);
  // What is written reads back the same.
  PrefsFile q;
  // Drops the entries as they were read; otherwise, when the cleaned list is shorter, old entries
  // with higher numbers would be written out beside it.
  p.RemoveGroup("recent");
  for (size_t i = 0; i < clean.size(); ++i) p.Set("recent", "file" + std::to_string(i), clean[i]);
  q.Parse(p.Format("quarzwerk", "quarzwerk"));
  for (size_t i = 0; i < clean.size(); ++i)
    FuzzCheck(q.Get("recent", "file" + std::to_string(i)) == clean[i], "a recent file reads back");
  // Comparing the whole formatted text also covers the groups this target never touches, such as
  // window.
  FuzzCheck(q.Format("quarzwerk", "quarzwerk") == p.Format("quarzwerk", "quarzwerk"), "the file reads back");
  return 0;
}
