/*
 * Builds small GRIB messages with ecCodes for the tests, edits their bytes to make broken ones,
 * and reads GRIB files back into the forms the tests compare against. The encoders start from an
 * ecCodes sample, set keys in a fixed order with `values` always last, and return a copy of the
 * message bytes. The readers all go through `for_each_grib1`, which opens the file, walks its
 * messages in order and hands each edition 1 message to a visitor. Every ecCodes call whose result
 * the fixture relies on passes through `check`, so a failure ends the test with an exception
 * naming the key.
 */
#include "support/grib_fixtures.h"

#include <eccodes.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace wgrib_test {
namespace {

using Handle = std::unique_ptr<grib_handle, void (*)(grib_handle*)>;
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Deleter shared by every `Handle`, so each handle is freed when it leaves scope, including on a
// thrown error.
void delete_handle(grib_handle* h) { codes_handle_delete(h); }

// Throws if ecCodes has no sample of that name, rather than returning an empty handle.
Handle from_sample(const char* name) {
  Handle h(codes_grib_handle_new_from_samples(nullptr, name), &delete_handle);
  if (!h) {
    throw std::runtime_error(std::string("no ecCodes sample ") + name);
  }
  return h;
}

// Turns an ecCodes error code into an exception; `what` is usually the key, so the message says
// which setting failed.
void check(int err, const char* what) {
  if (err != CODES_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + codes_get_error_message(err));
  }
}

void set_long(const Handle& h, const char* key, long value) { check(codes_set_long(h.get(), key, value), key); }

void set_double(const Handle& h, const char* key, double value) { check(codes_set_double(h.get(), key, value), key); }

// The bytes are copied into the returned string while `h` is still alive, so the result stays
// valid after the handle is freed.
std::string message_bytes(const Handle& h) {
  const void* data = nullptr;
  std::size_t size = 0;
  check(codes_get_message(h.get(), &data, &size), "message");
  return {static_cast<const char*>(data), size};
}

// Handles are read one after another until ecCodes returns none. Each handle is freed at the end
// of its iteration, and messages of any other edition are skipped without being visited.
template <typename Visit>
void for_each_grib1(const std::filesystem::path& path, Visit visit) {
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    throw std::runtime_error("cannot open " + path.string());
  }
  int err = 0;
  while (true) {
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &err), &delete_handle);
    if (!h) {
      break;
    }
    long edition = 0;
    check(codes_get_long(h.get(), "edition", &edition), "edition");
    if (edition == 1) {
      visit(h.get());
    }
  }
}

// `missingValue` is set before decoding, so points the bitmap marks as missing come back as
// 9.999e20, the same value as `fixture_missing`. The size is asked for first so the buffer holds
// every point.
std::vector<double> values_of(grib_handle* h) {
  check(codes_set_double(h, "missingValue", 9.999e20), "missingValue");
  std::size_t size = 0;
  check(codes_get_size(h, "values", &size), "values size");
  std::vector<double> values(size);
  check(codes_get_double_array(h, "values", values.data(), &size), "values");
  return values;
}

}  // namespace

// With the defaults (ni 4, nj 3, increments 1, rows north to south), the first latitude is 10 and
// the last is 10 - 2 * 1 = 8. The first longitude is 0 and the last is 0 + 3 * 1 = 3.
std::string encode_regular_grib1(const RegularGrib& grib) {
  Handle h = from_sample("GRIB1");
  set_long(h, "centre", 7);
  set_long(h, "table2Version", 2);
  set_long(h, "indicatorOfParameter", grib.parameter);
  set_long(h, "indicatorOfTypeOfLevel", 1);
  set_long(h, "level", 0);
  set_long(h, "Ni", grib.ni);
  set_long(h, "Nj", grib.nj);
  set_long(h, "jScansPositively", grib.j_scans_positively);
  const double first_latitude = grib.first_latitude.value_or(grib.j_scans_positively ? -10.0 : 10.0);
  const double row_span = double(grib.nj - 1) * grib.j_increment;
  set_double(h, "latitudeOfFirstGridPointInDegrees", first_latitude);
  set_double(h, "latitudeOfLastGridPointInDegrees",
             grib.j_scans_positively ? first_latitude + row_span : first_latitude - row_span);
  set_double(h, "longitudeOfFirstGridPointInDegrees", grib.first_longitude);
  set_double(h, "longitudeOfLastGridPointInDegrees", grib.first_longitude + double(grib.ni - 1) * grib.i_increment);
  set_double(h, "iDirectionIncrementInDegrees", grib.i_increment);
  set_double(h, "jDirectionIncrementInDegrees", grib.j_increment);
  set_long(h, "dataDate", grib.date);
  set_long(h, "dataTime", grib.time);
  set_long(h, "bitsPerValue", grib.bits);
  set_long(h, "decimalScaleFactor", grib.decimal_scale);
  // The missing value is set before `values`, so any value equal to `fixture_missing` is coded as
  // a bitmap-missing point.
  if (grib.bitmap) {
    set_double(h, "missingValue", fixture_missing);
    set_long(h, "bitmapPresent", 1);
  }
  // The extra keys come after the defaults, so a case can override `centre`, `level` and similar
  // keys. `values` are set last so they are packed with every setting above.
  for (const auto& [key, value] : grib.keys) set_long(h, key.c_str(), value);
  check(codes_set_double_array(h.get(), "values", grib.values.data(), grib.values.size()), "values");
  return message_bytes(h);
}

std::string with_declared_grid(std::string message, long ni, long nj) {
  // Section 0 takes 8 octets; the product definition section's length is in its first three;
  // the grid section's Ni and Nj are its octets 7-8 and 9-10.
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(message[k]); };
  // For example, a product definition section of 28 octets puts the grid section at 36, with Ni at
  // octets 42-43 and Nj at 44-45, most significant octet first. Only the low 16 bits of `ni` and
  // `nj` are written.
  const std::size_t grid = 8 + (std::size_t{octet(8)} << 16 | std::size_t{octet(9)} << 8 | octet(10));
  message[grid + 6] = static_cast<char>(ni >> 8);
  message[grid + 7] = static_cast<char>(ni & 0xff);
  message[grid + 8] = static_cast<char>(nj >> 8);
  message[grid + 9] = static_cast<char>(nj & 0xff);
  return message;
}

std::string with_empty_bitmap_section(std::string message) {
  const auto length = [&](std::size_t at) {
    return std::size_t{static_cast<unsigned char>(message[at])} << 16 |
           std::size_t{static_cast<unsigned char>(message[at + 1])} << 8 | static_cast<unsigned char>(message[at + 2]);
  };
  // Sections 0, 1 (product definition) and 2 (grid) come before the bitmap's; a section's
  // length is its first three octets. The last of the bitmap's is set to 0.
  const std::size_t bitmap = 8 + length(8) + length(8 + length(8));
  message[bitmap + 2] = 0;
  return message;
}

RegularGrib on_test_grid(RegularGrib grib) {
  grib.ni = 3;
  grib.nj = 2;
  // Cell centres: longitudes -99.75, -99.25, -98.75; latitudes 40.125 and 40.375.
  grib.first_longitude = -99.75;
  // Rows stored south to north begin at 40.125 and end at 40.125 + 0.25 = 40.375. Otherwise the
  // order is reversed, so both orders cover the same points.
  grib.first_latitude = grib.j_scans_positively ? 40.125 : 40.375;
  grib.i_increment = 0.5;
  grib.j_increment = 0.25;
  return grib;
}

std::string encode_reduced_grib1() {
  Handle h = from_sample("reduced_gg_pl_32_grib1");
  // The packing width is set before `values` so the values are packed with it.
  set_long(h, "bitsPerValue", 16);
  std::vector<double> values(static_cast<std::size_t>(reduced_points));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The values repeat every 97 points, between 250 and 322. For example, point 100 holds 250 + 3
    // * 0.75 = 252.25.
    values[i] = 250.0 + static_cast<double>(i % 97) * 0.75;
  }
  check(codes_set_double_array(h.get(), "values", values.data(), values.size()), "values");
  return message_bytes(h);
}

std::string encode_sample(const char* name) { return message_bytes(from_sample(name)); }

std::string encode_grib2() {
  Handle h = from_sample("GRIB2");
  return message_bytes(h);
}

std::string reference_dump(const std::filesystem::path& path) {
  std::string dump;
  // A reduced grid reports Ni as missing, so its header becomes the point count and 1. A regular
  // grid gives "Ni Nj".
  for_each_grib1(path, [&dump](grib_handle* h) {
    long ni = 0;
    long nj = 0;
    const std::vector<double> values = values_of(h);
    if (codes_get_long(h, "Ni", &ni) == CODES_SUCCESS && ni != CODES_MISSING_LONG &&
        codes_get_long(h, "Nj", &nj) == CODES_SUCCESS) {
      dump += std::to_string(ni) + " " + std::to_string(nj) + "\n";
    } else {
      dump += std::to_string(values.size()) + " 1\n";
    }
    char text[64];
    for (const double v : values) {
      // Each value is rounded to float, then printed with at most six significant digits by `%g`.
      // For example, 0.1 becomes 0.100000001 as a float and prints as "0.1".
      std::snprintf(text, sizeof text, "%g\n", static_cast<double>(static_cast<float>(v)));
      dump += text;
    }
  });
  return dump;
}

std::vector<std::vector<long>> grib1_keys(const std::filesystem::path& path, const std::vector<std::string>& keys) {
  std::vector<std::vector<long>> all;
  for_each_grib1(path, [&](grib_handle* h) {
    std::vector<long>& values = all.emplace_back();
    for (const std::string& key : keys) {
      long v = -1;
      // `v` is reset to -1 on failure, so a key the message lacks always reads as -1, whatever
      // ecCodes left in it.
      if (codes_get_long(h, key.c_str(), &v) != CODES_SUCCESS) v = -1;
      values.push_back(v);
    }
  });
  return all;
}

std::vector<std::vector<std::string>> grib1_texts(const std::filesystem::path& path,
                                                  const std::vector<std::string>& keys) {
  std::vector<std::vector<std::string>> all;
  for_each_grib1(path, [&](grib_handle* h) {
    std::vector<std::string>& texts = all.emplace_back();
    for (const std::string& key : keys) {
      // The buffer starts zeroed and `length` is passed in as its size. A text too long for 256
      // bytes fails like a missing key and reads as "?".
      char text[256] = {};
      std::size_t length = sizeof text;
      texts.emplace_back(codes_get_string(h, key.c_str(), text, &length) == CODES_SUCCESS ? text : "?");
    }
  });
  return all;
}

void for_each_grib1_message(const std::filesystem::path& path, const std::function<void(grib_handle*)>& visit) {
  // Gives callers a non-template entry point; the visitor is called once for each GRIB1 message.
  for_each_grib1(path, visit);
}

std::vector<std::vector<double>> decode_grib1_values(const std::filesystem::path& path) {
  std::vector<std::vector<double>> all;
  for_each_grib1(path, [&all](grib_handle* h) { all.push_back(values_of(h)); });
  return all;
}

// Each entry becomes one small record through `encode_small_records`, with its keys set in the
// order listed.
std::vector<GribKeys> inventory_number_cases() {
  return {
      {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 6}},
      {{"indicatorOfTypeOfLevel", 105}, {"level", 2}, {"P1", 6}},
      {{"indicatorOfTypeOfLevel", 100}, {"level", 850}, {"timeRangeIndicator", 10}, {"P1", 1}, {"P2", 44}},
      {{"timeRangeIndicator", 3}, {"indicatorOfUnitOfTimeRange", 2}, {"P2", 1}, {"numberIncludedInAverage", 31}},
      {{"indicatorOfTypeOfLevel", 112}, {"topLevel", 10}, {"bottomLevel", 40}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 10}, {"P1", 0}, {"P2", 2}},
      {{"indicatorOfUnitOfTimeRange", 254}, {"P1", 200}, {"indicatorOfParameter", 228}},
  };
}

std::vector<GribKeys> changing_kind_cases() {
  const auto at = [](long date, long time, GribKeys keys) {
    // Date and time are put first, so a later key in the case can still override them.
    keys.insert(keys.begin(), {{"dataDate", date}, {"dataTime", time}});
    return keys;
  };
  const GribKeys six_hours = {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 6}};
  const GribKeys twelve_hours = {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 12}};
  const GribKeys second_half = {{"timeRangeIndicator", 4}, {"P1", 6}, {"P2", 12}};
  const GribKeys half_hour = {{"indicatorOfUnitOfTimeRange", 0}, {"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 30}};
  const GribKeys two_metres = {{"indicatorOfParameter", 11}, {"indicatorOfTypeOfLevel", 105}, {"level", 2}};
  const GribKeys ten_metres = {{"indicatorOfParameter", 11}, {"indicatorOfTypeOfLevel", 105}, {"level", 10}};
  const GribKeys ecmwf = {{"centre", 98}, {"table2Version", 128}, {"indicatorOfParameter", 228}, {"P1", 6}};
  // `P1` ends up in the list twice, once from `ecmwf` (6) and once as `step`. Because keys are set
  // in order, `step` wins: `member(11, 1, 12)` ends with P1 = 12.
  const auto member = [&](long type, long number, long step) {
    GribKeys keys = ecmwf;
    keys.insert(keys.end(), {{"setLocalDefinition", 1},
                             {"localDefinitionNumber", 1},
                             {"marsType", type},
                             {"perturbationNumber", number},
                             {"P1", step}});
    return keys;
  };
  // The same kinds come back with other reference times. The dates 19991231 and 21000101 put
  // records on either side of a century change.
  return {
      at(20170101, 0, {}),
      at(20170101, 600, {}),
      at(20170101, 1200, six_hours),
      at(20170101, 1800, six_hours),
      at(20170102, 0, twelve_hours),
      at(20170102, 0, second_half),
      at(20170102, 600, {}),
      at(19991231, 1800, six_hours),
      at(20170102, 1200, {{"indicatorOfParameter", 11}}),
      at(20170102, 1200, two_metres),
      at(20170102, 1800, ten_metres),
      at(20170103, 0, two_metres),
      at(20170103, 0, half_hour),
      at(20170103, 30, half_hour),
      at(20170103, 600, ecmwf),
      at(20170103, 600, member(11, 1, 6)),
      at(20170103, 600, member(11, 2, 6)),
      at(20170103, 1200, member(11, 1, 6)),
      at(20170103, 1200, member(11, 1, 12)),
      at(20170103, 1200, member(2, 0, 3)),
      at(20170103, 1800, ecmwf),
      at(21000101, 0, {}),
      at(20170104, 0, twelve_hours),
  };
}

// Each record is a 2 x 1 grid holding 1 and 2, with all other `RegularGrib` defaults. The messages
// are joined back to back into one multi-message file.
std::string encode_small_records(const std::vector<GribKeys>& cases) {
  std::string file;
  for (const GribKeys& keys : cases) {
    RegularGrib grib;
    grib.ni = 2;
    grib.nj = 1;
    grib.values = {1, 2};
    grib.keys = keys;
    file += encode_regular_grib1(grib);
  }
  return file;
}

}  // namespace wgrib_test
