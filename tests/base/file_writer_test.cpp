// The writer core of quillmere's Sink and wgrib's OutputFile, written on the caller's thread
// and in the background alike: the bytes in order through every path of the buffer, failures
// worded by the program's own function, and what reaches the file when a write fails.
#include "base/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "support/program_run.h"

namespace quillmere {
namespace {

using Writing = FileWriter::Writing;

// "write 'NAME': No space left on device": the step, the file and the reason, as a program's
// own wording would carry them.
Error test_failure(WriteStep step, const std::string& name, int error_number) {
  const char* steps[] = {"open", "write", "close"};
  return Error(name, 0, std::string(steps[static_cast<int>(step)]) + ": " + std::strerror(error_number));
}

std::string report_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.report();
  }
  return "(nothing thrown)";
}

class FileWriterTest : public ::testing::TestWithParam<Writing> {
 protected:
  FileWriter create(std::size_t capacity) {
    return FileWriter(FileWriter::create(path_, test_failure), path_, true, capacity, test_failure, GetParam());
  }

  quillmere::testing::WorkFolder folder_;
  std::string path_ = folder_.file("out.txt");
};

// A 64-byte buffer through every path: rooms that fit, rooms that make it write out, rooms
// larger than the buffer (it grows), appends that straddle its end and ones larger than it
// (they go straight out), flushes between; and a writer moved to a new owner half-way, as a
// Sink is.
TEST_P(FileWriterTest, BytesComeOutInOrderThroughEveryPathOfTheBuffer) {
  std::string expected;
  FileWriter first = create(64);
  auto write_some = [&](FileWriter& out, int from, int to) {
    for (int i = from; i < to; ++i) {
      const std::string piece(static_cast<std::size_t>(i * 7 % 150), static_cast<char>('a' + i % 26));
      out.append(piece);
      expected += piece;
      const std::size_t size = i % 9 == 0 ? 200 : 10;  // now and then a row larger than the buffer
      char* p = out.room(size);
      for (std::size_t k = 0; k < size; ++k) *p++ = static_cast<char>('0' + (i + k) % 10);
      out.commit(p);
      expected.append(std::string(p - size, p));
      if (i % 50 == 0) out.flush();
    }
  };
  write_some(first, 0, 250);
  FileWriter moved(std::move(first));
  EXPECT_FALSE(first.is_open());
  write_some(moved, 250, 500);
  moved.close();
  moved.close();  // again: nothing
  EXPECT_FALSE(moved.is_open());
  EXPECT_EQ(folder_.read("out.txt"), expected);
}

TEST_P(FileWriterTest, FailuresAreWordedByTheProgramsFunction) {
  const std::string missing = folder_.file("no such folder/out.txt");
  EXPECT_EQ(report_of([&] { FileWriter::create(missing, test_failure); }),
            missing + ": open: No such file or directory");
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  FileWriter full(FileWriter::create("/dev/full", test_failure), "/dev/full", true, 64, test_failure, GetParam());
  full.append("a frame line\n");
  EXPECT_EQ(report_of([&] { full.close(); }), "/dev/full: write: No space left on device");
  EXPECT_FALSE(full.is_open());
}

// An append larger than the buffer is written at once; its failure comes from append itself.
TEST_P(FileWriterTest, AnAppendLargerThanTheBufferFailsAtOnce) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  FileWriter full(FileWriter::create("/dev/full", test_failure), "/dev/full", true, 64, test_failure, GetParam());
  EXPECT_EQ(report_of([&] { full.append(std::string(1000, 'x')); }), "/dev/full: write: No space left on device");
}

// A descriptor that is not the writer's (the console) is written, flushed and left open.
TEST_P(FileWriterTest, ADescriptorNotOwnedStaysOpen) {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  {
    FileWriter console(fd, "console", false, 4096, test_failure, GetParam());
    console.append("line\n");
    console.close();
  }
  EXPECT_EQ(::write(fd, "more\n", 5), 5) << "the descriptor was closed";
  ::close(fd);
  EXPECT_EQ(folder_.read("out.txt"), "line\nmore\n");
}

// Destroyed without close() (a run already failing): what was written out or handed to the
// background thread is in the file, whole; what was still in the buffer is not.
TEST_P(FileWriterTest, ADestroyedWriterLeavesWhatItHandedOver) {
  {
    FileWriter out = create(64);
    for (char c : {'a', 'b', 'c'}) {
      char* p = out.room(40);  // the second and third make the buffer go out
      std::memset(p, c, 40);
      out.commit(p + 40);
    }
  }
  EXPECT_EQ(folder_.read("out.txt"), std::string(40, 'a') + std::string(40, 'b'));
}

// Writing called off after a mark: the bytes before the mark stay, whether they were still in
// the buffer or already in the file, and nothing after it; the writer then goes on from the
// mark (the header of a frame file, kept when the frames after it are taken back).
TEST_P(FileWriterTest, CutToKeepsWhatCameBeforeTheMark) {
  for (const std::size_t before : {std::size_t{10}, std::size_t{200}}) {
    for (const std::size_t after : {std::size_t{0}, std::size_t{20}, std::size_t{500}}) {
      SCOPED_TRACE(std::to_string(before) + " bytes before the mark, " + std::to_string(after) + " after");
      FileWriter out = create(64);
      const std::string kept(before, 'h');
      out.append(kept);
      const std::int64_t mark = out.appended();
      EXPECT_EQ(mark, static_cast<std::int64_t>(before));
      for (std::size_t k = 0; k < after; ++k) out.append("f");
      out.cut_to(mark);
      EXPECT_EQ(out.appended(), mark);
      out.append("end");
      out.close();
      EXPECT_EQ(quillmere::testing::read_file(path_), kept + "end");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writings, FileWriterTest, ::testing::Values(Writing::on_caller, Writing::in_background),
                         [](const ::testing::TestParamInfo<Writing>& info) {
                           return info.param == Writing::on_caller ? std::string("OnCaller")
                                                                   : std::string("InBackground");
                         });

// A write that fails once (a pipe with no room) and would go through later. On the caller's
// thread the failure is thrown by the write itself and later writes are tried again; in the
// background it is thrown by the next hand-over, once, and nothing after it reaches the file.
TEST(FileWriter, AfterAFailedWriteInTheBackgroundNothingMoreIsWritten) {
  for (const Writing writing : {Writing::on_caller, Writing::in_background}) {
    const bool background = writing == Writing::in_background;
    SCOPED_TRACE(background ? "in the background" : "on the caller's thread");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    const std::string block(64, 'x');
    while (::write(fds[1], block.data(), block.size()) > 0) {
    }
    while (::write(fds[1], "x", 1) > 0) {
    }  // the pipe is full to the last byte
    FileWriter out(fds[1], "pipe", true, 64, test_failure, writing);
    auto lay_out = [&out](char c) {
      char* p = out.room(40);
      std::memset(p, c, 40);
      out.commit(p + 40);
    };
    lay_out('a');
    const std::string expected_failure = std::string("pipe: write: ") + std::strerror(EAGAIN);
    // The 'a's go out when the 'b's want room: at once on the caller's thread, in the
    // background by the next hand-over.
    EXPECT_EQ(report_of([&] { lay_out('b'); }), background ? "(nothing thrown)" : expected_failure);
    if (background) {
      EXPECT_EQ(report_of([&] { lay_out('c'); }), expected_failure);
    }
    char drain[1 << 16];
    while (::read(fds[0], drain, sizeof drain) > 0) {
    }  // room again in the pipe
    lay_out('d');
    EXPECT_EQ(report_of([&] { out.close(); }), "(nothing thrown)") << "the failure is thrown once";
    char got[256] = {};
    const ssize_t n = ::read(fds[0], got, sizeof got);
    // On the caller's thread the 'd's follow the lost 'a's (the 'b's never found room); in the
    // background the file ends where the failure struck.
    EXPECT_EQ(n > 0 ? std::string(got, static_cast<std::size_t>(n)) : std::string(),
              background ? std::string() : std::string(40, 'd'));
    ::close(fds[0]);
  }
}

}  // namespace
}  // namespace quillmere
