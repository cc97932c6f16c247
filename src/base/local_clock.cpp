#include "base/local_clock.h"

#include <sys/time.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace quillmere {
namespace {

ClockText clock_text(const std::tm& t, int milliseconds) {
  char day[64];
  char time[64];
  std::snprintf(day, sizeof day, "%04d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1, t.tm_mday);
  std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
  return {day, time};
}

// SOURCE_DATE_EPOCH as seconds, when it holds a whole non-negative number.
bool fixed_epoch(long long& seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return false;
  const char* end = text + std::strlen(text);
  const auto [after, ec] = std::from_chars(text, end, seconds);
  return ec == std::errc() && after == end && seconds >= 0;
}

}  // namespace

ClockText clock_text_utc(long long seconds, int milliseconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return clock_text(utc, milliseconds);
}

ClockText read_local_clock() {
  long long epoch = 0;
  if (fixed_epoch(epoch)) return clock_text_utc(epoch);
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  return clock_text(local, static_cast<int>(now.tv_usec / 1000));
}

}  // namespace quillmere
