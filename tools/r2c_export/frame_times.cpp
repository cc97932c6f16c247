/*
 * Turns the stamps of r2c frames into hours since the start of the first frame's year, and checks
 * that the frames are evenly spaced. hours_since_year checks a 16-character stamp against the
 * calendar by going to a day number and back. FrameTimes::add passes each stamp through it, takes
 * the step from --step or from the first gap, and requires every frame to lie a whole number of
 * steps after the first.
 */
#include "r2c_export/frame_times.h"

#include <charconv>
#include <cmath>

#include "base/error.h"
#include "calendar/gregorian_calendar.h"

namespace r2c_export {
namespace {

std::int32_t digits(std::string_view stamp, std::size_t at, std::size_t count) {
  std::int32_t value = 0;
  // value stays 0 when the characters are not a number, and 0 fails the month and day checks
  // below.
  std::from_chars(stamp.data() + at, stamp.data() + at + count, value);
  return value;
}

std::string hours_text(double hours) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, hours);
  return std::string(text, ec == std::errc() ? end : text);
}

}  // namespace

std::int32_t stamp_year(std::string_view stamp) { return digits(stamp, 0, 4); }

std::optional<double> hours_since_year(std::string_view stamp, std::int32_t year) {
  // "YYYY/MM/DD HH:MM"
  if (stamp.size() != 16) return std::nullopt;
  const std::int32_t y = stamp_year(stamp);
  const std::int32_t month = digits(stamp, 5, 2);
  const std::int32_t day = digits(stamp, 8, 2);
  const std::int32_t hour = digits(stamp, 11, 2);
  const std::int32_t minute = digits(stamp, 14, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return std::nullopt;
  // A day the month does not have (30 February) comes back from the day number as another date.
  const std::int32_t day_number = quillmere::calendar::JULIAN(y, month, day);
  quillmere::calendar::Date back;
  quillmere::calendar::GREGORIAN(day_number, back.year, back.month, back.day);
  if (back.month != month || back.day != day) return std::nullopt;
  // Counting from 1 January of the base year lets a frame of the next year go past 8760:
  // 2018/01/01 01:00 against base year 2017 gives 8761.
  const std::int32_t days = day_number - quillmere::calendar::JULIAN(year, 1, 1);
  return static_cast<double>(days) * 24.0 + hour + minute / 60.0;
}

FrameTimes::FrameTimes(std::optional<std::int32_t> step) : step_given_(step.has_value()) {
  if (step) step_ = *step;
}

double FrameTimes::add(const std::string& path, std::int64_t line, std::string_view stamp) {
  const std::int32_t number = frames_ + 1;
  if (frames_ == 0) base_year_ = stamp_year(stamp);
  const std::optional<double> time = hours_since_year(stamp, base_year_);
  const auto fail = [&](const std::string& what) {
    throw quillmere::Error::at_line(
        path, line, "frame " + std::to_string(number) + " is stamped " + std::string(stamp) + ", " + what);
  };
  if (!time) fail("which is not a date and hour");
  if (frames_ == 0) {
    first_ = *time;
  } else {
    const double after = *time - last_;
    if (after <= 0) fail("not after frame " + std::to_string(frames_) + ": the frames are not in time order");
    // Without --step the first gap becomes the step, so the check below always passes for it; with
    // --step the first gap must equal the given step.
    if (frames_ == 1 && !step_given_) step_ = after;
    if (frames_ == 1 && after != *step_) {
      fail(hours_text(after) + " hours after frame 1, but --step says " + hours_text(*step_) + " hours");
    }
    // Each time is checked against the first frame, not only against the previous one, so no drift
    // can build up: for a 6-hourly file starting at hour 1, frame 3 must be at 1 + 2 * 6 = 13.
    const double expected = first_ + frames_ * *step_;
    if (*time != expected) {
      fail(hours_text(after) + " hours after frame " + std::to_string(frames_) + ", where the frames are " +
           hours_text(*step_) + " hours apart: the frames of an r2c file are one time step apart");
    }
  }
  last_ = *time;
  frames_ = number;
  return *time;
}

}  // namespace r2c_export
