#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct grib_handle;

// Small GRIB messages made with ecCodes for the tests, and the dump that
// quillmere expects for a file, computed independently of wgrib's code.
namespace wgrib_test {

// Marks a bitmap-missing point in the values handed to the encoders.
inline constexpr double fixture_missing = 9.999e20;

// A regular lat/lon GRIB1 message (from ecCodes' GRIB1 sample).
struct RegularGrib {
  long ni = 4;
  long nj = 3;
  long bits = 16;
  long decimal_scale = 0;
  bool bitmap = false;          // code fixture_missing values as missing
  long j_scans_positively = 0;  // 1: rows stored south to north
  long date = 20170101;         // YYYYMMDD
  long time = 100;              // HHMM
  long parameter = 61;          // NCEP table 2: 61 tp, 11 t
  // Where the points are: the first column's longitude, the latitude of the row stored first
  // (by default 10, or -10 for rows stored south to north) and the increments, in degrees.
  double first_longitude = 0.0;
  std::optional<double> first_latitude;
  double i_increment = 1.0;
  double j_increment = 1.0;
  std::vector<double> values;  // ni * nj, in stored order
  // Further keys set, in order, before the values (time range, level...).
  std::vector<std::pair<std::string, long>> keys;
};

// The encoded message bytes.
std::string encode_regular_grib1(const RegularGrib& grib);

// `grib` with its points on the grid of quillmere's test configuration (test_configuration() in
// support/run_fixtures.h: 3 x 2 cells of 0.5 by 0.25 degrees from the corner at longitude -100,
// latitude 40), its rows stored as its j_scans_positively says.
RegularGrib on_test_grid(RegularGrib grib);

// Keys set on a message, in order.
using GribKeys = std::vector<std::pair<std::string, long>>;

// Keys that vary the numbers of the inventory line: levels and layers, time-range indicators,
// time units and the number averaged.
std::vector<GribKeys> inventory_number_cases();

// Records of a few kinds, each a parameter, level and time range (ECMWF's with local octets
// that differ from record to record), in a file order where the kind changes part-way and
// kinds come back with other reference times, across a century too.
std::vector<GribKeys> changing_kind_cases();

// One small regular message (2 x 1 values) for each set of `cases`, one after the other.
std::string encode_small_records(const std::vector<GribKeys>& cases);

// `message` (one GRIB1 message of a regular grid) with its grid section declaring `ni` x `nj`
// points while its data section stays as it was: a file that lies about its size.
std::string with_declared_grid(std::string message, long ni, long nj);

// `message` (one GRIB1 message with a bitmap) with its bitmap section's length set to none:
// ecCodes stops on one of its internal checks when it reads it.
std::string with_empty_bitmap_section(std::string message);

// A reduced Gaussian GRIB1 message (N32, 6114 points, rows of unequal
// length) holding 250 + 0.75 * (i % 97) at point i.
std::string encode_reduced_grib1();

// The message of one of ecCodes' samples, as it stands ("regular_gg_sfc_grib1", ...).
std::string encode_sample(const char* name);

// A small GRIB edition 2 message.
std::string encode_grib2();

// Points of the reduced fixture.
inline constexpr long reduced_points = 6114;

// What ecCodes decodes for each GRIB1 message of `path` (missing points set
// to 9.999e20), as quillmere wants it dumped: "Ni Nj" or "points 1", then
// each value rounded to float and printed with printf's "%g".
std::string reference_dump(const std::filesystem::path& path);

// The integer value of `keys` of every GRIB1 message of `path`, as ecCodes reports them (a key
// the message lacks reads as -1).
std::vector<std::vector<long>> grib1_keys(const std::filesystem::path& path, const std::vector<std::string>& keys);

// The text value of `keys` of every GRIB1 message of `path`, as ecCodes reports them ("?" for a
// key the message lacks).
std::vector<std::vector<std::string>> grib1_texts(const std::filesystem::path& path,
                                                  const std::vector<std::string>& keys);

// Calls `visit` with every GRIB1 message of `path`, in file order, as ecCodes reads it.
void for_each_grib1_message(const std::filesystem::path& path, const std::function<void(grib_handle*)>& visit);

// The decoded values of every GRIB1 message of `path`, in stored order.
std::vector<std::vector<double>> decode_grib1_values(const std::filesystem::path& path);

}  // namespace wgrib_test
