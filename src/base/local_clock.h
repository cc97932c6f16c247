#pragma once
// The run's date and time as the console and the r2c header show them.

#include <optional>
#include <string>

#include "base/settings.h"

namespace quillmere {

struct ClockText {
  std::string CDAY;  // yyyymmdd
  std::string TIME;  // hhmmss.sss
};

// The seconds since 1970 of the setting SOURCE_DATE_EPOCH (the convention for reproducible
// output), as `lookup` gives it, when it holds a whole non-negative number; otherwise none.
std::optional<long long> read_source_date_epoch(const SettingLookup& lookup);

// The local date and time now; or, given `fixed_epoch` (SOURCE_DATE_EPOCH), that time in UTC,
// so that two runs on the same input write the same bytes.
ClockText read_local_clock(std::optional<long long> fixed_epoch);

// The clock text of `seconds` since 1970 and `milliseconds`, in UTC.
ClockText clock_text_utc(long long seconds, int milliseconds = 0);

}  // namespace quillmere
