#include "support/debugfix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/cmdline.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

}  // namespace

std::string BuildModules(const TempDir& tmp, const std::string& model) {
  for (const char* n : {"dbg_main.c", "dbg_led.c", "dbg_led.h", "dbg_mods.mk"})
    WriteFile(tmp / n, ReadFile(kData + n));
  EXPECT_TRUE(RunIn(tmp.path(), "make -f dbg_mods.mk MODEL=" + ShellQuote(model)));
  EXPECT_TRUE(FileExists(tmp / "dbg_main.cdb"));
  return tmp / "dbg_main.ihx";
}

std::string BuildAsmData(const TempDir& tmp) {
  const std::string src = tmp / "dbg_data.asm";
  WriteFile(src, ReadFile(kData + "dbg_data.asm"));
  // The fixture has data in external RAM: a part with some on the chip (the default 8052
  // has none, and the linker would refuse the image).
  TargetSettings target;
  target.part = "STC89C52RC";
  for (const std::string& step : CompileCommands(1, tmp.path(), tmp / "dbg_data", src, target))
    RunIn(tmp.path(), step);
  EXPECT_TRUE(FileExists(tmp / "dbg_data.rst"));
  return tmp / "dbg_data.ihx";
}

int MarkerLine(const std::string& name, const std::string& marker) {
  std::istringstream in(ReadFile(kData + name));
  std::string l;
  // Counting starts at 1, which leaves 0 free as the answer when no line matches.
  for (int n = 1; std::getline(in, l); ++n)
    if (l.find(marker) != std::string::npos) return n;
  return 0;
}
