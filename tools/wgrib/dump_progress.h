#pragma once

#include <cstdint>
#include <string>

#include "terminal/terminal_progress.h"

namespace wgrib {

// Progress of a dump on a terminal: the record, how far into the file, values per second
// and the time left. Nothing when standard error is not a terminal.
class DumpProgress {
 public:
  DumpProgress(
      const std::string& path, int fd, bool enabled,
      quillmere::terminal::TerminalProgress::Clock clock = quillmere::terminal::TerminalProgress::steady_seconds);

  // Record `record` starting at byte `offset` is written; `values` written in all so far.
  void record_done(long record, long offset, std::int64_t values);
  // Removes the line from the terminal, until the next drawing.
  void clear() { line_.clear(); }

 private:
  quillmere::terminal::TerminalProgress line_;
  std::string name_;
  double file_bytes_ = 0;
};

namespace detail {

// The text shown, e.g. "wgrib: record 730, 50% of t.grb, 41.3 M values/s, 0:02 left".
std::string progress_text(long record, int percent, const std::string& name, double values_per_second,
                          double seconds_left);

}  // namespace detail
}  // namespace wgrib
