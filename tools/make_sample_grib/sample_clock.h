#pragma once

namespace make_sample_grib {

// Valid time of one frame as GRIB1 codes it.
struct FrameTime {
  long date = 0;        // YYYYMMDD
  long time = 0;        // HHMM
  int day_of_year = 0;  // 0 for 1 January
  int hour = 0;
};

// Time of frame `frame` (0-based): year-01-01 at start_hour:00 plus
// frame * step_hours hours, on the Gregorian calendar (may run past the year).
FrameTime frame_time(int year, int start_hour, int step_hours, long frame);

// How many frames fit in `year` from start_hour on 1 January, every step_hours.
long frames_in_year(int year, int start_hour, int step_hours);

}  // namespace make_sample_grib
