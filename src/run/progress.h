#pragma once
// Progress of a long conversion on a terminal: frames done of the frame limit, values per
// second and the time left. Where standard error is not a terminal (a batch log, CI) it shows
// nothing, so the program's specified output never changes.

#include <cstdint>
#include <string>

#include "fields/frame_handler.h"
#include "terminal/terminal_progress.h"

namespace quillmere::run {

class ProgressLine {
 public:
  // Draws on `fd` when `enabled`; `frame_limit` frames of `values_per_frame` values at most.
  ProgressLine(int fd, bool enabled, std::int64_t frame_limit, std::int64_t values_per_frame,
               terminal::TerminalProgress::Clock clock = terminal::TerminalProgress::steady_seconds)
      : line_(fd, enabled, std::move(clock)), frame_limit_(frame_limit), values_per_frame_(values_per_frame) {}

  // `frames` frames are written; redraws when the last drawing is old enough.
  void frame_done(std::int64_t frames);

 private:
  terminal::TerminalProgress line_;
  std::int64_t frame_limit_;
  std::int64_t values_per_frame_;
};

// Passes every frame on to `inner` and counts it on `line`.
class ProgressHandler : public fields::FrameHandler {
 public:
  ProgressHandler(fields::FrameHandler& inner, ProgressLine& line) : inner_(inner), line_(line) {}
  void frame_body(fields::Grid& VAL, fields::Grid& SUM, std::int32_t frame_counter,
                  const calendar::FrameTime& time) override {
    inner_.frame_body(VAL, SUM, frame_counter, time);
    line_.frame_done(++frames_);
  }
  void probe(const fields::Grid& VAL, const fields::Grid& SUM, const calendar::FrameTime& time) override {
    inner_.probe(VAL, SUM, time);
  }

 private:
  fields::FrameHandler& inner_;
  ProgressLine& line_;
  std::int64_t frames_ = 0;
};

namespace detail {

// The text shown, e.g. "quillmere: frame 730 of 1460 (50%), 41.3 M values/s, 0:02 left".
std::string progress_text(std::int64_t frames, std::int64_t frame_limit, double values_per_second, double seconds_left);

}  // namespace detail
}  // namespace quillmere::run
