/*
 * Turns a record count, a byte offset and a running value count into one progress line. The
 * fraction done is estimated from the offset against the file's size, read once in the
 * constructor.
 */
#include "wgrib/dump_progress.h"

#include <filesystem>

namespace wgrib {

DumpProgress::DumpProgress(const std::string& path, int fd, bool enabled,
                           quillmere::terminal::TerminalProgress::Clock clock)
    : line_(fd, enabled, std::move(clock)), name_(std::filesystem::path(path).filename().string()) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // If the size cannot be read, file_bytes_ stays 0, and the fraction and the time left are shown
  // as 0.
  if (!ec) file_bytes_ = static_cast<double>(size);
}

namespace detail {

std::string progress_text(long record, int percent, const std::string& name, double values_per_second,
                          double seconds_left) {
  return "wgrib: record " + std::to_string(record) + ", " + std::to_string(percent) + "% of " + name + ", " +
         quillmere::terminal::values_per_second_text(values_per_second) + ", " +
         quillmere::terminal::minutes_seconds(seconds_left) + " left";
}

}  // namespace detail

void DumpProgress::record_done(long record, long offset, std::int64_t values) {
  // Nothing is worked out unless the line is due to be drawn.
  if (!line_.due()) return;
  const double elapsed = line_.elapsed();
  const double fraction = file_bytes_ > 0 ? static_cast<double>(offset) / file_bytes_ : 0.0;
  // The time left scales the elapsed time by what remains over what is done: 10 s at 25% gives 10
  // * 0.75 / 0.25 = 30 s.
  const double seconds_left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
  // The percentage is truncated, so 49.9% shows as 49.
  line_.show(detail::progress_text(record, static_cast<int>(fraction * 100), name_,
                                   elapsed > 0 ? static_cast<double>(values) / elapsed : 0.0, seconds_left));
}

}  // namespace wgrib
