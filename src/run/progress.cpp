/*
 * Turns the frame count and elapsed time into the terminal progress line.
 */
#include "run/progress.h"

namespace quillmere::run {

namespace detail {

std::string progress_text(std::int64_t frames, std::int64_t frame_limit, double values_per_second,
                          double seconds_left) {
  // The percent is an integer, rounded down: 730 of 1460 gives 50. A frame limit of zero shows 0%.
  const std::int64_t percent = frame_limit > 0 ? frames * 100 / frame_limit : 0;
  return "quillmere: frame " + std::to_string(frames) + " of " + std::to_string(frame_limit) + " (" +
         std::to_string(percent) + "%), " + terminal::values_per_second_text(values_per_second) + ", " +
         terminal::minutes_seconds(seconds_left) + " left";
}

}  // namespace detail

void ProgressLine::frame_done(std::int64_t frames) {
  if (!line_.due()) return;
  const double elapsed = line_.elapsed();
  const double per_second = elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0;
  // Divides the remaining frames by the average rate so far: 730 done in 20 s with a limit of 1460
  // leaves 20 s. It is zero when no time has passed yet or the limit is reached.
  const double seconds_left =
      per_second > 0 && frame_limit_ > frames ? static_cast<double>(frame_limit_ - frames) / per_second : 0.0;
  line_.show(
      detail::progress_text(frames, frame_limit_, per_second * static_cast<double>(values_per_frame_), seconds_left));
}

}  // namespace quillmere::run
