#pragma once
// A line of progress on a terminal, redrawn in place a few times a second and removed at
// the end; nothing at all when the output is not a terminal. Shared by quillmere and wgrib.

#include <functional>
#include <string>

namespace quillmere::terminal {

class TerminalProgress {
 public:
  using Clock = std::function<double()>;  // seconds since any fixed point

  // Draws on `fd` only when `enabled` (callers pass isatty(fd)).
  TerminalProgress(int fd, bool enabled, Clock clock = steady_seconds);
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;
  ~TerminalProgress() { clear(); }

  // True when enabled and the last drawing is a quarter of a second old: time to show().
  bool due();
  // Draws `text` over the previous one; the cursor goes back to the start of the line, so
  // console lines printed meanwhile write over it rather than run on after it.
  void show(const std::string& text);
  // Removes the line.
  void clear();
  // Seconds since construction.
  double elapsed() const { return clock_() - start_; }

  static double steady_seconds();

 private:
  int fd_;
  bool enabled_;
  Clock clock_;
  double start_;
  double last_draw_;
  bool shown_ = false;
};

// "m:ss" of a number of seconds, rounded.
std::string minutes_seconds(double seconds);

// "41.3 M values/s" for 41.26 million values a second.
std::string values_per_second_text(double values_per_second);

}  // namespace quillmere::terminal
