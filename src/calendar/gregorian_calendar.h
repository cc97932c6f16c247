#pragma once
// Day numbers (the standard Julian Day Number) and the dates they stand for.
// All arithmetic is signed 32-bit with divisions truncating toward zero, in the published
// integer order of Fliegel and Van Flandern; the printed dates depend on that order.

#include <cstdint>
#include <string>

namespace quillmere::calendar {

struct Date {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
};

// Day number of a proleptic Gregorian date. Months and days outside their ranges are
// carried over arithmetically (day 32 of January is 1 February). Checks nothing.
std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day);

// Calendar date of a day number; overwrites year, month and day.
void GREGORIAN(std::int32_t day_number, std::int32_t& year, std::int32_t& month, std::int32_t& day);

// Times in seconds from the start of day number 0 (00:00 of the day GREGORIAN calls 0), as the
// record checks and the tools count a GRIB record's reference and validity times.

// "2017-02-10 18:00" of such a time.
std::string date_time_text(std::int64_t seconds);

// The year holding such a time.
std::int32_t year_of(std::int64_t seconds);

// 00:00 of 1 January of `year`, as such a time.
std::int64_t year_start_seconds(std::int32_t year);

}  // namespace quillmere::calendar
