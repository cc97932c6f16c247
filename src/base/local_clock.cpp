/*
 * Formats the run's date as yyyymmdd and its time as hhmmss.sss. The time is the local clock now,
 * or a fixed SOURCE_DATE_EPOCH shown in UTC.
 */
#include "base/local_clock.h"

#include <sys/time.h>

#include <charconv>
#include <cstdio>
#include <ctime>

namespace quillmere {
namespace {

ClockText clock_text(const std::tm& t, int milliseconds) {
  char day[64];
  char time[64];
  // The year is taken modulo 10000 to keep four digits: 12024 prints as 2024.
  std::snprintf(day, sizeof day, "%04d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1, t.tm_mday);
  std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
  return {day, time};
}

}  // namespace

std::optional<long long> read_source_date_epoch(const SettingLookup& lookup) {
  const std::string_view text = setting_text(lookup, "SOURCE_DATE_EPOCH");
  // Unset and empty both mean no fixed time. A leading blank or plus sign, trailing characters, an
  // out-of-range value or a negative number are also refused.
  if (text.empty()) return std::nullopt;
  const char* const end = text.data() + text.size();
  long long seconds = 0;
  const auto [after, ec] = std::from_chars(text.data(), end, seconds);
  if (ec != std::errc() || after != end || seconds < 0) return std::nullopt;
  return seconds;
}

ClockText clock_text_utc(long long seconds, int milliseconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return clock_text(utc, milliseconds);
}

ClockText read_local_clock(std::optional<long long> fixed_epoch) {
  // A fixed epoch always gives milliseconds 0, so two runs print the same time.
  if (fixed_epoch) return clock_text_utc(*fixed_epoch);
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // Microseconds are cut down to milliseconds: 123987 gives 123.
  return clock_text(local, static_cast<int>(now.tv_usec / 1000));
}

}  // namespace quillmere
