#pragma once
// The times of an r2c frame file's frames, from their stamps. quillmere stamps frame k one hour
// after the start of the time step it stands for, (k - 1) steps after 00:00 of 1 January: a
// 6-hourly year reads 01:00, 07:00, 13:00, 19:00. So each frame holds the step from one hour
// before its stamp to one step after that (the amount of rain over it; for temperature, the
// value at its start), and the step is the hours between two stamps.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace r2c_export {

// The year of a stamp "YYYY/MM/DD HH:MM", as the reader hands it over (digits checked).
std::int32_t stamp_year(std::string_view stamp);

// The hours from 00:00 of 1 January of `year` to `stamp`; nothing when the stamp is no real date
// and time (month 13, 30 February, hour 24).
std::optional<double> hours_since_year(std::string_view stamp, std::int32_t year);

// The frames' times, frame after frame, checked to be one time step apart.
class FrameTimes {
 public:
  // `step`: the time step in hours when it is known beforehand (--step); else the hours between
  // the first two stamps.
  explicit FrameTimes(std::optional<std::int32_t> step);

  // The next frame's time in hours since 00:00 of 1 January of the first frame's year, from its
  // stamp on line `line` of `path`. Throws quillmere::Error naming that line when the stamp is no
  // date, is not after the one before, or is not one time step after it.
  double add(const std::string& path, std::int64_t line, std::string_view stamp);

  std::int32_t frames() const { return frames_; }
  // The year the times count from (that of the first frame); 0 before the first frame.
  std::int32_t base_year() const { return base_year_; }
  // The step in hours, once known.
  std::optional<double> step() const { return step_; }

  // The hours the frame of time `time` holds: from its stamp less one hour, for one step. Only
  // once the step is known.
  std::array<double, 2> bounds(double time) const { return {time - 1, time - 1 + *step_}; }

 private:
  std::optional<double> step_;
  bool step_given_ = false;
  std::int32_t frames_ = 0;
  std::int32_t base_year_ = 0;
  double first_ = 0;
  double last_ = 0;
};

}  // namespace r2c_export
