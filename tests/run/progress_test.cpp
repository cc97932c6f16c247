// The progress indicator: its text, when it redraws, and that it leaves nothing behind.
#include "run/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quillmere::run {
namespace {

// Reads the pipe until read returns 0 or less, so the caller must close the write end first;
// otherwise the loop waits for more data.
std::string drain(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(ProgressLine, Text) {
  // 730 of 1460 is 50%; 41.26e6 values/s shows as 41.3 M; 2.4 s left is shown as minutes:seconds,
  // 0:02.
  EXPECT_EQ(detail::progress_text(730, 1460, 41.26e6, 2.4),
            "quillmere: frame 730 of 1460 (50%), 41.3 M values/s, 0:02 left");
  // 1 of 8760 rounds down to 0%; 3725 s is 62 min 5 s, so minutes are not carried into hours.
  EXPECT_EQ(detail::progress_text(1, 8760, 0.0, 3725.0), "quillmere: frame 1 of 8760 (0%), 0.0 M values/s, 62:05 left");
}

TEST(ProgressLine, RedrawsAtMostFourTimesASecondAndClearsAtTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  double now = 100.0;
  {
    // The clock is the lambda over `now`, so each step below sets the time that frame_done sees.
    ProgressLine line(fds[1], true, 4, 1000, [&now] { return now; });
    now += 0.1;
    line.frame_done(1);  // too soon: nothing drawn
    now += 0.9;
    line.frame_done(2);  // 2000 values in 1 s, 2 frames left at 2 frames/s
    now += 0.1;
    line.frame_done(3);
  }
  ::close(fds[1]);
  // Frame 2 at 2000 values in 1 s shows as 0.0 M values/s. Frame 3, 0.1 s after that draw, adds no
  // line. The end returns to the line start and erases it.
  EXPECT_EQ(drain(fds[0]), "\rquillmere: frame 2 of 4 (50%), 0.0 M values/s, 0:01 left\x1b[K\r\r\x1b[K");
  ::close(fds[0]);
}

TEST(ProgressLine, ShowsNothingWhenDisabled) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  double now = 0.0;
  {
    ProgressLine line(fds[1], false, 4, 1000, [&now] { return now; });
    for (int k = 1; k <= 4; ++k) {
      now += 10.0;
      line.frame_done(k);
    }
  }
  ::close(fds[1]);
  // Ten seconds between frames would redraw if enabled; disabled, not even the clearing at the end
  // is written.
  EXPECT_EQ(drain(fds[0]), "");
  ::close(fds[0]);
}

}  // namespace
}  // namespace quillmere::run
