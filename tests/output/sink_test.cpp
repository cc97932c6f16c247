/*
 * Tests Sink, the buffered writer. A file sink ends lines with CR LF and replaces older, longer
 * content. Rows reserved in place and plain writes come out whole and in order, even when they are
 * far larger than the buffer. Failed writes and failed creates surface as Error naming the path. A
 * sink built on a raw descriptor can instead end lines with LF and push each line out at once.
 * Files are read back only after the sink is destroyed or closed, since bytes may still sit in its
 * buffer.
 */
#include "output/sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/error.h"
#include "support/program_run.h"

namespace quillmere::output {
namespace {

class SinkFile : public ::testing::Test {
 protected:
  // Reads in binary mode, so the CR LF pairs come back byte for byte.
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  quillmere::testing::WorkFolder folder_;
  // This is declared after folder_, and members are initialised in declaration order, so the
  // folder exists when the path is built.
  std::string path_ = folder_.file("out.r2c");
};

TEST_F(SinkFile, LinesEndWithCarriageReturnAndLineFeed) {
  {
    Sink sink = Sink::create_file(path_);
    sink.line("abc  ");
    sink.line("");
    sink.write("de");
    sink.write("f");
    sink.end_line();
  }  // the destructor flushes and closes
  EXPECT_EQ(contents(), "abc  \r\n\r\ndef\r\n");
}

TEST_F(SinkFile, ReplacesAnExistingFile) {
  {
    Sink sink = Sink::create_file(path_);
    sink.line("a much longer first content");
  }
  {
    Sink sink = Sink::create_file(path_);
    sink.line("new");
  }
  EXPECT_EQ(contents(), "new\r\n");
}

// Rows formatted in place, small ones and ones larger than the whole 1 MiB buffer, mixed with
// plain writes, come out whole and in order.
TEST_F(SinkFile, RowsLargerThanTheBufferComeOutIntact) {
  // Letters cycle from the seed, so each row has its own pattern and a chunk written out of place
  // shows as a mismatch. For example, seed 1 and length 3 give "bcd".
  auto row = [](std::size_t length, char seed) {
    std::string r(length, ' ');
    for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<char>('a' + (seed + i) % 26);
    return r;
  };
  // The sizes straddle the 1 MiB buffer: one byte below it, exactly at it, one byte above it,
  // three times it, and zero length.
  const std::size_t sizes[] = {10, 700000, 500000, 3 << 20, 5, (1 << 20) - 1, 1 << 20, (1 << 20) + 1, 0, 123457};
  std::string expected;
  {
    Sink sink = Sink::create_file(path_);
    char seed = 0;
    for (std::size_t size : sizes) {
      const std::string r = row(size, seed++);
      // reserve hands out room for size bytes. commit, given the end of what was filled, tells the
      // sink how much of that room to keep.
      char* out = sink.reserve(size);
      std::memcpy(out, r.data(), size);
      sink.commit(out + size);
      sink.end_line();
      sink.line("plain");
      expected += r + "\r\n" + "plain\r\n";
    }
    sink.write(row(2 << 20, 'q'));  // a write larger than the buffer goes straight out
    sink.end_line();
    expected += row(2 << 20, 'q') + "\r\n";
    sink.close();
  }
  const std::string got = contents();
  ASSERT_EQ(got.size(), expected.size());
  // EXPECT_TRUE is used here instead of EXPECT_EQ, so a failure prints the offset of the first
  // difference and not megabytes of text.
  EXPECT_TRUE(got == expected) << "first difference at byte "
                               << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
}

TEST(Sink, ConsoleStyleSinkEndsLinesWithLineFeedAndFlushesThem) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The read end is non-blocking. If the line were still held in the buffer, the read below would
  // return at once instead of hanging the test.
  ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
  {
    Sink sink(fds[1], "pipe", Sink::LineEnd::lf, true, 4096);
    sink.write("12");
    sink.line("ab");
    // Already in the pipe: a console line is not held back in the buffer.
    char got[16] = {};
    const ssize_t n = ::read(fds[0], got, sizeof got);
    // The 5 bytes are "12", which had no line end, then "ab" and LF. Pushing the line out carries
    // the earlier bytes with it.
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::string(got, 5), "12ab\n");
  }
  ::close(fds[0]);
}

TEST(Sink, WriteFailureIsAnErrorNamingTheFile) {
  // Opening /dev/full succeeds, but every write to it fails for lack of space. So the error only
  // appears once buffered bytes are written out.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Sink sink = Sink::create_file("/dev/full");
  sink.line("some frame line");
  try {
    // The short line is still in the buffer, so the failed write is reported here, at close.
    sink.close();
    FAIL() << "close() did not report the failed write";
  } catch (const quillmere::Error& e) {
    EXPECT_EQ(e.file(), "/dev/full");
    EXPECT_NE(e.report().find("/dev/full"), std::string::npos) << e.report();
  }
  // A close that throws still leaves the sink closed.
  EXPECT_FALSE(sink.is_open());
}

TEST(Sink, WriteLargerThanTheBufferFailsAtOnceOnAFullDisk) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Sink sink = Sink::create_file("/dev/full");
  const std::string big(3 << 20, 'x');
  try {
    // 3 MiB is more than the buffer holds, so this write goes straight to the file. The failure is
    // reported in this call, not later at close.
    sink.write(big);
    FAIL() << "write() did not report the failed write";
  } catch (const quillmere::Error& e) {
    EXPECT_NE(e.report().find("/dev/full"), std::string::npos) << e.report();
  }
}

TEST_F(SinkFile, CreatingInAMissingFolderNamesThePath) {
  const std::string path = folder_.file("no such folder/glb_2017_pcp.r2c");
  try {
    // The folder in the path does not exist, so the create fails. Both file() and the report give
    // the path exactly as it was passed.
    Sink::create_file(path);
    FAIL() << "create_file succeeded";
  } catch (const quillmere::Error& e) {
    EXPECT_EQ(e.file(), path);
    EXPECT_NE(e.report().find(path), std::string::npos) << e.report();
  }
}

}  // namespace
}  // namespace quillmere::output
