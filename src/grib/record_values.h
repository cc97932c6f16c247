#pragma once
// The values of a GRIB file's first record, for telling kelvin from degrees C where the field's
// unit says nothing (a parameter ecCodes does not know, as CDO writes a NetCDF variable it cannot
// name): quillmere's own test on its first frame, more than half of the values above 150 being
// kelvin. No air on Earth is colder than 180 K or hotter than 60 °C, so the two never overlap.

#include <eccodes.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillmere::grib {

// The values of the message `h` in `values` (reused), in stored order, a point missing by the
// bitmap NaN; whether it has a bitmap. Throws Error naming `file` and `record` when ecCodes
// cannot decode them.
bool decode_values(codes_handle* h, const std::string& file, std::int64_t record, std::vector<double>& values);

// The points of record 1 in stored order; a point missing by the bitmap is NaN.
std::vector<double> read_first_record_values(const std::string& path);

// How many of the values, each multiplied by the scale factor as quillmere does, stand above
// 150 and below 100.
struct ValueShares {
  std::int64_t values = 0;   // the points with a value
  std::int64_t missing = 0;  // NaN: left out of the shares
  std::int64_t above_150 = 0;
  std::int64_t below_100 = 0;
};

ValueShares value_shares(std::span<const double> values, double scale);

// More than half of the values above 150: temperatures in kelvin.
bool look_like_kelvin(const ValueShares& shares);

}  // namespace quillmere::grib
