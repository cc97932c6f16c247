// wgrib's progress line: its text, and that it stays off the output when not asked for.
#include "wgrib/dump_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace wgrib {
namespace {

TEST(DumpProgress, Text) {
  EXPECT_EQ(detail::progress_text(730, 50, "t.grb", 41.26e6, 2.4),
            "wgrib: record 730, 50% of t.grb, 41.3 M values/s, 0:02 left");
}

TEST(DumpProgress, DrawsOnlyWhenEnabledAndClearsAtTheEnd) {
  for (const bool enabled : {true, false}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    double now = 0.0;
    {
      DumpProgress progress("/nonexistent/y.grb", fds[1], enabled, [&now] { return now; });
      now = 1.0;
      progress.record_done(3, 0, 3000);
    }
    ::close(fds[1]);
    char buffer[256];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
              enabled ? "\rwgrib: record 3, 0% of y.grb, 0.0 M values/s, 0:00 left\x1b[K\r\r\x1b[K" : "");
  }
}

}  // namespace
}  // namespace wgrib
