/*
 * Turns frame numbers into GRIB1 valid times with std::chrono calendar arithmetic, and counts the
 * frames that start within a year.
 */
#include "make_sample_grib/sample_clock.h"

#include <chrono>

namespace make_sample_grib {

FrameTime frame_time(int year, int start_hour, int step_hours, long frame) {
  using namespace std::chrono;
  const sys_days new_year{std::chrono::year{year} / January / 1};
  // A negative frame gives a time before the new year.
  const sys_time<hours> when = new_year + hours{start_hour} + hours{static_cast<long>(step_hours) * frame};
  // floor rounds toward minus infinity, so the hour below stays in 0..23 even before the new year.
  const sys_days day = floor<days>(when);
  const year_month_day ymd{day};
  const int hour = static_cast<int>((when - day).count());
  const sys_days own_new_year{ymd.year() / January / 1};
  FrameTime t;
  t.date = static_cast<long>(static_cast<int>(ymd.year())) * 10000 +
           static_cast<long>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<long>(static_cast<unsigned>(ymd.day()));
  t.time = hour * 100L;
  // Counted from the new year of the frame's own year, so a frame past the year starts again at 0.
  t.day_of_year = static_cast<int>((day - own_new_year).count());
  t.hour = hour;
  return t;
}

long frames_in_year(int year, int start_hour, int step_hours) {
  const long hours = (std::chrono::year{year}.is_leap() ? 366L : 365L) * 24 - start_hour;
  // Rounds up, so each step that starts within the year counts. For example, 2017 with start 1 and
  // step 6 gives 8759 hours and (8759 + 5) / 6 = 1460 frames.
  return hours <= 0 ? 0 : (hours + step_hours - 1) / step_hours;
}

}  // namespace make_sample_grib
