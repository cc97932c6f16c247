#include "wgrib/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/error.h"
#include "support/tool_run.h"

namespace {

using wgrib_test::read_file;
using wgrib_test::TempDir;

TEST(OutputFile, TruncatesAnExistingFileOnOpen) {
  TempDir dir;
  wgrib_test::write_file(dir / "out.txt", "old content that must go\n");
  wgrib::OutputFile out((dir / "out.txt").string());
  EXPECT_EQ(read_file(dir / "out.txt"), "");
  out.append("new\n");
  out.close();
  EXPECT_EQ(read_file(dir / "out.txt"), "new\n");
}

// A tiny buffer forces every path through the flushing code: appends larger
// than the buffer, appends straddling its end and room() requests.
TEST(OutputFile, KeepsEverythingInOrderAcrossManyFlushes) {
  TempDir dir;
  std::string expected;
  {
    wgrib::OutputFile out((dir / "out.txt").string(), 64);
    for (int i = 0; i < 500; ++i) {
      const std::string piece(static_cast<std::size_t>(i % 150), static_cast<char>('a' + i % 26));
      out.append(piece);
      expected += piece;
      char* p = out.room(10);
      for (char c : std::string("0123456789")) {
        *p++ = c;
      }
      out.commit(p);
      expected += "0123456789";
    }
    out.close();
  }
  EXPECT_EQ(read_file(dir / "out.txt"), expected);
}

TEST(OutputFile, FailuresNameTheFile) {
  TempDir dir;
  const std::string missing_dir = (dir / "no-such-dir" / "out.txt").string();
  try {
    wgrib::OutputFile out(missing_dir);
    FAIL() << "opening under a missing directory succeeded";
  } catch (const quillmere::Error& error) {
    EXPECT_NE(std::string(error.what()).find(missing_dir), std::string::npos) << error.what();
  }

  wgrib::OutputFile full("/dev/full");
  full.append("data that cannot be stored\n");
  try {
    full.close();
    FAIL() << "writing to /dev/full succeeded";
  } catch (const quillmere::Error& error) {
    EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos) << error.what();
  }
}

// Full buffers are written by another thread: a failure there must reach the writer by the
// next buffer it hands over, and nothing may be written after the hole it left.
TEST(OutputFile, AFailedWriteStopsTheFileAtTheNextHandOver) {
  wgrib::OutputFile full("/dev/full", 64);
  bool thrown = false;
  try {
    for (int i = 0; i < 100; ++i) {
      char* p = full.room(40);
      std::fill(p, p + 40, 'x');
      full.commit(p + 40);
    }
  } catch (const quillmere::Error& error) {
    thrown = true;
    EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(thrown);
  full.close();  // the failure was reported once; closing drops the rest
}

}  // namespace
