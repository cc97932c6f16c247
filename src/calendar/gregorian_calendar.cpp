#include "calendar/gregorian_calendar.h"

namespace quillmere::calendar {

std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day) {
  const std::int32_t c = (month - 14) / 12;
  const std::int32_t t1 = (1461 * (year + 4800 + c)) / 4;
  const std::int32_t t2 = (367 * (month - 2 - 12 * c)) / 12;
  const std::int32_t t3 = (3 * ((year + 4900 + c) / 100)) / 4;
  return day - 32075 + t1 + t2 - t3;
}

void GREGORIAN(std::int32_t day_number, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
  std::int32_t l = day_number + 68569;
  const std::int32_t n = (4 * l) / 146097;
  l = l - (146097 * n + 3) / 4;
  const std::int32_t i = (4000 * (l + 1)) / 1461001;
  l = l - (1461 * i) / 4 + 31;
  const std::int32_t j = (80 * l) / 2447;
  day = l - (2447 * j) / 80;
  l = j / 11;
  month = j + 2 - 12 * l;
  year = 100 * (n - 49) + i + l;
}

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
