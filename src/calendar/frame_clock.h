#pragma once
// The run's frame rule: the time stamped on each frame of a file, from the file name's year and
// the configured time step, and how many frames a year holds. It is the run's labelling, not
// calendar arithmetic: frames are stamped one hour after the step they stand for, and a year
// counts 365 days whatever the calendar says.

#include <cstdint>

namespace quillmere::calendar {

// The time stamped on one frame.
struct FrameTime {
  std::int32_t day_number = 0;
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
};

// Steps through one input file's frames: frame k is stamped 1 + k*dt hours after 00:00 on
// 1 January of the file's year, for at most the frames whose hour counter stays within the
// 8760 hours of a 365-day year.
class FrameClock {
 public:
  // Starts the clock for a file of `year` with a step of `dt` hours.
  FrameClock(std::int32_t year, std::int32_t dt);

  // (8759 + dt) / dt in 64-bit arithmetic; 0 or less when no frame may be stamped.
  std::int64_t frame_limit() const { return frame_limit_; }
  std::int32_t start_day_number() const { return start_day_number_; }

  // The current frame's time. `month_start` is set when the frame falls on 00 h of the
  // first day of a month (the console then shows the month-start record).
  FrameTime stamp(bool& month_start) const;

  // Moves to the next frame; false when the file's frames are used up.
  bool advance();

 private:
  std::int32_t start_day_number_;
  std::int32_t dt_;
  std::int64_t frame_limit_;
  std::int64_t frames_left_;
  std::int64_t hour_counter_ = 1;  // 64-bit so that a huge step cannot overflow it
};

}  // namespace quillmere::calendar
