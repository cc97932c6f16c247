/*
 * Decodes a GRIB message's values through ecCodes into doubles, with points missing by the bitmap
 * as NaN. read_first_record_values opens a file, skips messages of other editions until the first
 * GRIB1 one, checks its declared sizes, then decodes it through decode_values. value_shares and
 * look_like_kelvin then count the scaled values above 150 and below 100 to judge whether they are
 * kelvin.
 */
#include "grib/record_values.h"

#include <eccodes.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/cut_message.h"
#include "grib/declared_size.h"
#include "grib/grib_keys.h"

namespace quillmere::grib {
namespace {

using Handle = std::unique_ptr<codes_handle, int (*)(codes_handle*)>;

// What ecCodes gives a missing point: far beyond any value of a field the tools read.
constexpr double kMissing = 9.999e20;

}  // namespace

bool decode_values(codes_handle* h, const std::string& file, std::int64_t record, std::vector<double>& values) {
  // Set before the values are fetched, so that each missing point comes out as kMissing, which the
  // loop below can match exactly.
  if (const int e = codes_set_double(h, "missingValue", kMissing); e != CODES_SUCCESS) {
    throw Error(file, record, std::string("cannot set the missing value: ") + codes_get_error_message(e));
  }
  std::size_t count = 0;
  if (const int e = codes_get_size(h, "values", &count); e != CODES_SUCCESS) {
    throw Error(file, record, std::string("cannot count the values: ") + codes_get_error_message(e));
  }
  values.resize(count);
  if (const int e = codes_get_double_array(h, "values", values.data(), &count); e != CODES_SUCCESS) {
    throw Error(file, record, std::string("cannot decode the values: ") + codes_get_error_message(e));
  }
  // Shrinks the vector to the count ecCodes reports having written.
  values.resize(count);
  const bool bitmap = get_long(h, "bitmapPresent") != 0;
  if (bitmap) {
    for (double& v : values) {
      // Replaced only when the message has a bitmap; without one, every value is kept as decoded.
      if (v == kMissing) v = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return bitmap;
}

std::vector<double> read_first_record_values(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw Error(path, 0, std::string("cannot open for reading: ") + std::strerror(errno));
  for (;;) {
    note_reading(path, 1);
    if (const std::optional<std::string> cut = declared_length_problem(file.get())) throw Error(path, 1, *cut);
    int err = CODES_SUCCESS;
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &err), &codes_handle_delete);
    if (err != CODES_SUCCESS) {
      throw Error(path, 0, std::string("a message cannot be read: ") + codes_get_error_message(err));
    }
    // A null handle with no error is the end of the file: either there were no messages, or every
    // message so far was of another edition.
    if (!h) throw Error(path, 0, "no GRIB1 record found");
    if (get_long(h.get(), "edition") != 1) continue;
    if (const std::optional<std::string> problem = declared_size_problem(h.get())) {
      throw Error(path, 1, *problem);
    }
    std::vector<double> values;
    decode_values(h.get(), path, 1, values);
    return values;
  }
}

ValueShares value_shares(std::span<const double> values, double scale) {
  ValueShares shares;
  for (const double decoded : values) {
    if (std::isnan(decoded)) {
      ++shares.missing;
      continue;
    }
    const double v = decoded * scale;
    ++shares.values;
    shares.above_150 += v > 150.0;
    shares.below_100 += v < 100.0;
  }
  return shares;
}

// Strictly more than half: 2 of 4 points above 150 gives 4 > 4, false, while 3 of 4 gives 6 > 4,
// true. Missing points are not counted in shares.values.
bool look_like_kelvin(const ValueShares& shares) { return shares.above_150 * 2 > shares.values; }

}  // namespace quillmere::grib
