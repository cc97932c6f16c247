#pragma once

#include <string>
#include <string_view>

namespace wgrib {

// The octets of a GRIB1 record that place its time range.
struct TimeRangeOctets {
  long indicator = 0;  // octet 21: the time-range indicator
  long p1 = 0;         // octet 19
  long p2 = 0;         // octet 20
  long unit = 1;       // octet 18: the unit of P1 and P2
};

// True for the time units shorter than an hour or not a whole number of hours (minute, quarter
// hour, half hour, second). ecCodes gives stepRange in hours only: for these units it fails the
// key, after writing an error on standard error, whenever the step is not whole hours.
bool unit_below_hour(long unit) noexcept;

// The step range of a record in such a unit, worked out from the octets as ecCodes reads them:
// P1 for time-range indicators 0 and 1, P1 * 256 + P2 for 10, "P1-P2" for 2 to 5 (one number
// when they are equal). It is given in hours when whole ("0-6"), else in minutes ("0-30m"), else
// in seconds ("0-45s"); "unknown" for the other indicators, whose periods ecCodes reads in ways
// of their own.
std::string step_range_from_octets(const TimeRangeOctets& octets);

// The inventory's time-range words: "<step type> <step range>", as ecCodes names them. An
// instant whose stepTypeForConversion is an accumulation (or another kind of period) is
// ECMWF's way of coding accumulations since the forecast start as forecasts (time-range
// indicator 0, P1 = the step): it is written as that kind over 0 to the step ("accum 0-6").
// `conversion_type` may be empty when it was not asked for.
std::string time_range_words(std::string_view step_type, std::string_view conversion_type, std::string_view step_range);

}  // namespace wgrib
