#include "calendar/frame_clock.h"

#include "calendar/gregorian_calendar.h"

namespace quillmere::calendar {

FrameClock::FrameClock(std::int32_t year, std::int32_t dt)
    : start_day_number_(JULIAN(year, 1, 1)),
      dt_(dt),
      frame_limit_(dt == 0 ? 0 : (std::int64_t{8759} + dt) / dt),
      frames_left_(frame_limit_) {}

FrameTime FrameClock::stamp(bool& month_start) const {
  FrameTime t;
  // Only stamped while frames are left, so the hour counter is at most 8760 here.
  const auto hours = static_cast<std::int32_t>(hour_counter_);
  t.day_number = start_day_number_ + hours / 24;
  GREGORIAN(t.day_number, t.year, t.month, t.day);
  t.hour = hours - 24 * (t.day_number - start_day_number_);
  month_start = t.hour == 0 && t.day == 1;
  return t;
}

bool FrameClock::advance() {
  hour_counter_ += dt_;
  --frames_left_;
  return frames_left_ > 0;
}

}  // namespace quillmere::calendar
