// main() of every test binary: GoogleTest, plus a reset of the program's state after
// each case, so that a binary passes with all its cases in one process as well as with
// one process per case.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

class ResetAfterEachCase : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { ResetApp(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachCase);
  return RUN_ALL_TESTS();
}
