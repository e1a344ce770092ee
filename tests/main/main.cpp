// main() of every test binary: GoogleTest, plus the end of the program after each case,
// so that a binary passes with all its cases in one process as well as with one process
// per case (each case makes its own with StartApp()). Every test renders with the fonts
// of fonts.conf alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/harness.h"

namespace {

class EndAfterEachCase : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { EndApp(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a font; the programs the tests start inherit it.
  setenv("FONTCONFIG_FILE", QW_FONTS_CONF, 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new EndAfterEachCase);
  return RUN_ALL_TESTS();
}
