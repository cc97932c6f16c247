// The progress line's own rules, which quillmere's and wgrib's lines share: when it may redraw,
// the bytes it draws and removes, and its figures.
#include "terminal/terminal_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quillmere::terminal {
namespace {

// A pipe standing for the terminal: what the line wrote, read after it is gone.
class Screen {
 public:
  Screen() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Screen() {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  std::string drawn() {
    ::close(fds_[1]);
    fds_[1] = -1;
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(TerminalProgress, DueAQuarterOfASecondAfterTheLastDrawing) {
  double now = 50.0;
  TerminalProgress line(-1, true, [&now] { return now; });
  struct Step {
    double advance;
    bool due;
  } const steps[] = {{0.125, false}, {0.0625, false}, {0.0625, true}, {0.125, false}, {0.5, true}, {10.0, true}};
  for (const Step& s : steps) {
    now += s.advance;
    EXPECT_EQ(line.due(), s.due) << "at " << now;
  }
  EXPECT_DOUBLE_EQ(line.elapsed(), now - 50.0);
}

TEST(TerminalProgress, DrawsOverItselfAndRemovesItsLineOnce) {
  Screen screen;
  {
    TerminalProgress line(screen.fd(), true, [] { return 0.0; });
    line.clear();  // nothing shown yet: nothing written
    line.show("first");
    line.show("second");
    line.clear();
    line.clear();
    line.show("third");
  }  // removed at the end
  EXPECT_EQ(screen.drawn(), "\rfirst\x1b[K\r\rsecond\x1b[K\r\r\x1b[K\rthird\x1b[K\r\r\x1b[K");
}

TEST(TerminalProgress, NeverDueWhenDisabled) {
  Screen screen;
  {
    double now = 0.0;
    TerminalProgress line(screen.fd(), false, [&now] { return now; });
    for (int k = 0; k < 4; ++k) {
      now += 10.0;
      EXPECT_FALSE(line.due());
    }
  }
  EXPECT_EQ(screen.drawn(), "");
}

TEST(TerminalProgress, Figures) {
  struct Time {
    double seconds;
    const char* text;
  } const times[] = {{0.0, "0:00"}, {0.49, "0:00"}, {2.4, "0:02"}, {9.5, "0:10"}, {59.5, "1:00"}, {3725.0, "62:05"}};
  for (const Time& t : times) EXPECT_EQ(minutes_seconds(t.seconds), t.text) << t.seconds;
  struct Rate {
    double per_second;
    const char* text;
  } const rates[] = {{0.0, "0.0 M values/s"},
                     {41.26e6, "41.3 M values/s"},
                     {49999.0, "0.0 M values/s"},
                     {50000.0, "0.1 M values/s"},
                     {99.96e6, "100.0 M values/s"}};
  for (const Rate& r : rates) EXPECT_EQ(values_per_second_text(r.per_second), r.text) << r.per_second;
}

}  // namespace
}  // namespace quillmere::terminal
