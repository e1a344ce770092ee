// main() of every test binary: GoogleTest, plus a reset of the program's state after
// each case, so that a binary passes with all its cases in one process as well as with
// one process per case. Every test renders with the fonts of fonts.conf alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/harness.h"

namespace {

class ResetAfterEachCase : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { ResetApp(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a font; the programs the tests start inherit it.
  setenv("FONTCONFIG_FILE", QW_FONTS_CONF, 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachCase);
  return RUN_ALL_TESTS();
}
