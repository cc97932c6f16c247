#pragma once
// The run's date and time as the console and the r2c header show them.

#include <string>

namespace quillmere {

struct ClockText {
  std::string CDAY;  // yyyymmdd
  std::string TIME;  // hhmmss.sss
};

// The local date and time now; or, when the environment setting SOURCE_DATE_EPOCH holds a
// number of seconds since 1970 (the convention for reproducible output), that time in UTC,
// so that two runs on the same input write the same bytes.
ClockText read_local_clock();

// The clock text of `seconds` since 1970 and `milliseconds`, in UTC.
ClockText clock_text_utc(long long seconds, int milliseconds = 0);

}  // namespace quillmere
