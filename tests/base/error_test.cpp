// The one error report of the programs: file, position and what failed.
#include "base/error.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// Record 0 drops the position from the report, and an empty file name drops both name and
// position. at_line words the position as a line instead of a record.
TEST(Error, ReportNamesWhatIsKnown) {
  EXPECT_EQ(Error("temp.txt", 65163, "'abc' is not a number").report(),
            "temp.txt, record 65163: 'abc' is not a number");
  EXPECT_EQ(Error("quillmere.cfg", 0, "end of file").report(), "quillmere.cfg: end of file");
  EXPECT_EQ(Error("", 7, "usage: quillmere FILE").report(), "usage: quillmere FILE");
  EXPECT_EQ(Error::at_line("glb_2017_pcp.r2c", 31, "expected 72 values").report(),
            "glb_2017_pcp.r2c, line 31: expected 72 values");
}

TEST(Error, KeepsTheStopTextApart) {
  // The fourth argument is kept by stop_text and never enters report, so the report reads as the
  // three-argument form would.
  const Error e("quillmere.cfg", 9, "not a positive number of hours", "Program terminated @127");
  EXPECT_EQ(e.stop_text(), "Program terminated @127");
  EXPECT_EQ(e.report(), "quillmere.cfg, record 9: not a positive number of hours");
}

}  // namespace
}  // namespace quillmere
