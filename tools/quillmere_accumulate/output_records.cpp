/*
 * Writes each complete step as a GRIB1 message built from a clone of the input's first record. The
 * constructor switches the clone to edition 1 if needed and sets its bits per value and bitmap
 * once. step then sets the date, time and time-range keys and the values, takes the encoded
 * message and writes it to the OutputTarget. commit is called after the last step.
 */
#include "quillmere_accumulate/output_records.h"

#include <eccodes.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/error.h"
#include "calendar/gregorian_calendar.h"

namespace quillmere_accumulate {
namespace {

// Stands in for NaN cells in the values given to ecCodes once the bitmap is switched on.
constexpr double kMissing = 9.999e20;
// A floor for bitsPerValue: an input packed with 12 bits is written with 16.
constexpr long kLeastBits = 16;

}  // namespace

OutputRecords::OutputRecords(std::string path, grib_handle* first, long bits, bool bitmap, bool means)
    : path_(std::move(path)), handle_(codes_handle_clone(first), &codes_handle_delete), means_(means) {
  if (!handle_) throw quillmere::Error(path_, 0, "cannot copy the input's first record");
  output_.emplace(quillmere::output::OutputTarget::open(path_));
  long edition = 1;
  codes_get_long(handle_.get(), "edition", &edition);
  if (edition != 1) {
    // The records written are GRIB1, which quillmere's decoder reads: ecCodes maps the GRIB2
    // field to its GRIB1 parameter, as grib_set -s edition=1 does.
    if (const int e = codes_set_long(handle_.get(), "edition", 1); e != CODES_SUCCESS) {
      throw quillmere::Error(path_, 0,
                             std::string("cannot write the GRIB2 field as GRIB1: ") + codes_get_error_message(e));
    }
  }
  set_long("bitsPerValue", std::max(bits, kLeastBits));
  if (bitmap) {
    if (const int e = codes_set_double(handle_.get(), "missingValue", kMissing); e != CODES_SUCCESS) {
      throw quillmere::Error(path_, 0, std::string("cannot set the missing value: ") + codes_get_error_message(e));
    }
    set_long("bitmapPresent", 1);
  }
}

OutputRecords::~OutputRecords() = default;

void OutputRecords::set_long(const char* key, long value) {
  if (const int e = codes_set_long(handle_.get(), key, value); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, 0, std::string("cannot set ") + key + ": " + codes_get_error_message(e));
  }
}

void OutputRecords::step(std::int64_t start, std::int64_t end, std::span<const double> amounts) {
  // start counts seconds from the start of day 0. The day number gives the date, and the remainder
  // gives the time of day.
  const std::int64_t day_number = start / 86400;
  const std::int64_t in_day = start % 86400;
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  quillmere::calendar::GREGORIAN(static_cast<std::int32_t>(day_number), year, month, day);
  const std::int64_t hours = (end - start) / 3600;
  // P2 is one octet: a longer step is counted in days.
  const bool in_days = hours > 255;
  if (in_days && (hours % 24 != 0 || hours / 24 > 255)) {
    throw quillmere::Error(path_, 0, "a step of " + std::to_string(hours) + " hours cannot be coded in GRIB1");
  }
  set_long("dataDate", year * 10000L + month * 100L + day);
  // dataTime is HHMM: 19800 seconds into the day (05:30) gives 5 * 100 + 30 = 530.
  set_long("dataTime", static_cast<long>(in_day / 3600 * 100 + in_day % 3600 / 60));
  set_long("indicatorOfUnitOfTimeRange", in_days ? 2 : 1);
  // Time range 3 marks an average and 4 an accumulation, each from the reference time over P2.
  set_long("timeRangeIndicator", means_ ? 3 : 4);
  set_long("P1", 0);
  set_long("P2", static_cast<long>(in_days ? hours / 24 : hours));
  coded_.assign(amounts.begin(), amounts.end());
  const double seconds = static_cast<double>(end - start);
  // Each step copies the amounts into coded_ first, so the caller's amounts are left untouched.
  for (double& v : coded_) {
    if (std::isnan(v)) {
      v = kMissing;
    } else if (means_) {
      // Dividing by the step's seconds undoes the multiplication applied to averages on input,
      // giving a mean rate over the step.
      v /= seconds;
    }
  }
  if (const int e = codes_set_double_array(handle_.get(), "values", coded_.data(), coded_.size()); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, 0, std::string("cannot encode the amounts: ") + codes_get_error_message(e));
  }
  const void* message = nullptr;
  std::size_t size = 0;
  if (const int e = codes_get_message(handle_.get(), &message, &size); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, 0, std::string("cannot encode a record: ") + codes_get_error_message(e));
  }
  // Written at once, before the next step sets the handle's keys again.
  output_->sink().write(std::string_view(static_cast<const char*>(message), size));
}

void OutputRecords::commit() { output_->commit(); }

}  // namespace quillmere_accumulate
