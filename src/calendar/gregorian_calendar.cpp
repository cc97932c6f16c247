/*
 * Converts between proleptic Gregorian dates and day numbers with integer formulas, and turns
 * times counted in seconds from day 0 into dates, printed times and year starts; each helper that
 * takes seconds goes through day_of, which rounds down to a whole day.
 */
#include "calendar/gregorian_calendar.h"

#include <cstdio>

namespace quillmere::calendar {

std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day) {
  // Truncation makes c equal -1 for January and February, since (1 - 14) / 12 = -1, and 0 for
  // March to December, since (3 - 14) / 12 = 0; the early months thus count with the year before.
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

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

// The day number of a time, rounded down (before day 0 too), and the date it stands for.
std::int64_t day_of(std::int64_t seconds, Date& date) {
  // Division truncates toward zero, so times before day 0 need one day less: -1 s gives -1 / 86400
  // = 0 with a remainder of -1, hence day -1.
  const std::int64_t day_number = seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
  GREGORIAN(static_cast<std::int32_t>(day_number), date.year, date.month, date.day);
  return day_number;
}

}  // namespace

std::string date_time_text(std::int64_t seconds) {
  Date date;
  // The seconds into the day are 0 to 86399: 5 days, 18 h and 30 min gives 66600, printed 18:30.
  const std::int64_t in_day = seconds - day_of(seconds, date) * kDay;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                static_cast<int>(in_day / kHour), static_cast<int>(in_day % kHour / 60));
  return text;
}

std::int32_t year_of(std::int64_t seconds) {
  Date date;
  day_of(seconds, date);
  return date.year;
}

// JULIAN is widened before the multiplication, which would overflow 32 bits.
std::int64_t year_start_seconds(std::int32_t year) { return std::int64_t{JULIAN(year, 1, 1)} * 86400; }

}  // namespace quillmere::calendar
