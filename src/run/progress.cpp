#include "run/progress.h"

#include <unistd.h>

#include <cstdio>

namespace quillmere::run {
namespace {
constexpr double kRedrawSeconds = 0.25;
}

ProgressLine::ProgressLine(int fd, bool enabled, std::int64_t frame_limit, std::int64_t values_per_frame, Clock clock)
    : fd_(fd),
      enabled_(enabled),
      frame_limit_(frame_limit),
      values_per_frame_(values_per_frame),
      clock_(std::move(clock)),
      start_(clock_()),
      last_draw_(start_) {}

double ProgressLine::steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ProgressLine::text(std::int64_t frames, std::int64_t frame_limit, double values_per_second,
                               double seconds_left) {
  const auto left = static_cast<long long>(seconds_left + 0.5);
  char line[160];
  std::snprintf(line, sizeof line, "quillmere: frame %lld of %lld (%lld%%), %.1f M values/s, %lld:%02lld left",
                static_cast<long long>(frames), static_cast<long long>(frame_limit),
                static_cast<long long>(frame_limit > 0 ? frames * 100 / frame_limit : 0), values_per_second / 1e6,
                left / 60, left % 60);
  return line;
}

void ProgressLine::draw(const std::string& text) {
  // The cursor goes back to the start of the line, so console lines printed meanwhile
  // write over the indicator instead of running on after it.
  const std::string bytes = "\r" + text + "\x1b[K\r";
  (void)!::write(fd_, bytes.data(), bytes.size());
  shown_ = true;
}

void ProgressLine::frame_done(std::int64_t frames) {
  if (!enabled_) return;
  const double now = clock_();
  if (now - last_draw_ < kRedrawSeconds) return;
  last_draw_ = now;
  const double elapsed = now - start_;
  const double values_per_second = elapsed > 0 ? static_cast<double>(frames * values_per_frame_) / elapsed : 0.0;
  const double frames_per_second = elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0;
  const double seconds_left =
      frames_per_second > 0 && frame_limit_ > frames ? static_cast<double>(frame_limit_ - frames) / frames_per_second : 0.0;
  draw(text(frames, frame_limit_, values_per_second, seconds_left));
}

void ProgressLine::clear() {
  if (!shown_) return;
  (void)!::write(fd_, "\r\x1b[K", 4);
  shown_ = false;
}

}  // namespace quillmere::run
