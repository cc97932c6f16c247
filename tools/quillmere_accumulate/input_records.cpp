#include "quillmere_accumulate/input_records.h"

#include <eccodes.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "grib/grib_keys.h"
#include "grib/record_time.h"
#include "records/time_range.h"

namespace quillmere_accumulate {
namespace {

using quillmere::grib::get_long;
using quillmere::grib::get_string;

// What ecCodes is asked to put where the bitmap says a value is missing.
constexpr double kMissing = 9.999e20;

// The packing's step: a stored value is within half of it of the value packed.
double packing_precision(grib_handle* h) {
  long binary = 0;
  long decimal = 0;
  if (codes_get_long(h, "binaryScaleFactor", &binary) != CODES_SUCCESS ||
      codes_get_long(h, "decimalScaleFactor", &decimal) != CODES_SUCCESS) {
    return 0;
  }
  return std::ldexp(1.0, static_cast<int>(binary)) / std::pow(10.0, static_cast<double>(decimal));
}

// "the averages", "the maxima": what a period of `kind` holds, for the refusal.
std::string held(const std::string& kind) {
  const std::string_view noun = quillmere::records::period_noun(kind);
  return noun.empty() ? "periods of kind " + kind : std::string(noun);
}

}  // namespace

InputRecords::InputRecords(std::string path)
    : path_(std::move(path)),
      file_(std::fopen(path_.c_str(), "rb"), &std::fclose),
      first_(nullptr, &codes_handle_delete) {
  if (!file_) throw quillmere::Error(path_, 0, std::string("cannot open for reading: ") + std::strerror(errno));
}

InputRecords::~InputRecords() = default;

std::string InputRecords::field_text(const Field& f) const {
  return "centre " + std::to_string(f.centre) + ", table " + std::to_string(f.table) + ", parameter " +
         std::to_string(f.parameter) + ", level type " + std::to_string(f.level_type) + ", level " +
         std::to_string(f.level);
}

InputRecords::Handle InputRecords::read_message(std::int64_t number) {
  int err = CODES_SUCCESS;
  errno = 0;
  Handle h(codes_handle_new_from_file(nullptr, file_.get(), PRODUCT_GRIB, &err), &codes_handle_delete);
  const int read_errno = errno;
  // A read the system refused (a directory, a disk error) is told by its own cause, not by the
  // "input output problem" ecCodes makes of any of them; EIO when the system left none.
  if (std::ferror(file_.get())) {
    throw quillmere::Error(path_, number,
                           "cannot read: " + std::string(std::strerror(read_errno != 0 ? read_errno : EIO)));
  }
  if (err != CODES_SUCCESS) {
    throw quillmere::Error(path_, number, std::string("truncated or unreadable: ") + codes_get_error_message(err));
  }
  return h;
}

void InputRecords::check_edition(grib_handle* h, std::int64_t number) const {
  if (const long edition = get_long(h, "edition"); edition != 1) {
    throw quillmere::Error(path_, number,
                           "is GRIB edition " + std::to_string(edition) +
                               ": make GRIB1 of it first, `grib_set -s "
                               "edition=1 " +
                               path_ + " OUT`");
  }
}

const unsigned char* InputRecords::checked_field(grib_handle* h, std::int64_t number) {
  const unsigned char* pds = quillmere::grib::product_definition(h, 12);
  if (pds == nullptr) throw quillmere::Error(path_, number, "its product definition section is cut short");
  const Field field{pds[4], pds[3], pds[8], pds[9], pds[10] * 256L + pds[11]};
  const std::string name = get_string(h, "shortName");
  if (number == 1) {
    field_ = field;
    name_ = name;
  } else if (!(field == field_)) {
    throw quillmere::Error(path_, number,
                           "holds " + name + " (" + field_text(field) + "), another field than record 1's " + name_ +
                               " (" + field_text(field_) +
                               "): one precipitation field at a time; keep it with "
                               "`grib_copy -w indicatorOfParameter=" +
                               std::to_string(field_.parameter) + " " + path_ + " OUT`");
  }
  return pds;
}

quillmere::records::RecordTime InputRecords::accumulation_time(grib_handle* h, const unsigned char* pds,
                                                               std::int64_t number) const {
  const std::optional<quillmere::records::RecordTime> time = quillmere::grib::record_time(h);
  if (!time) {
    throw quillmere::Error(path_, number,
                           "has time-range indicator " + std::to_string(pds[20]) + " and time unit " +
                               std::to_string(pds[17]) +
                               ", which give no single period: the records are not "
                               "accumulations over periods of fixed length");
  }
  const std::string words = quillmere::records::time_range_words(time->range);
  if (time->range.holds == quillmere::records::Holds::instant) {
    throw quillmere::Error(path_, number,
                           "holds an instant (" + words +
                               "), not the amount of a period: the records are not "
                               "accumulations");
  }
  if (time->range.kind != "accum") {
    throw quillmere::Error(
        path_, number,
        "holds " + held(time->range.kind) + " (" + words +
            "), not accumulations: the records are "
            "not accumulations; quillmere converts per-step means as they are (a rate per second with "
            "the seconds of a step as scale factor)");
  }
  return *time;
}

bool InputRecords::decode_values(grib_handle* h, std::int64_t number, std::vector<double>& values) const {
  if (const int e = codes_set_double(h, "missingValue", kMissing); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, number, std::string("cannot set the missing value: ") + codes_get_error_message(e));
  }
  std::size_t count = 0;
  if (const int e = codes_get_size(h, "values", &count); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, number, std::string("cannot count the values: ") + codes_get_error_message(e));
  }
  values.resize(count);
  if (const int e = codes_get_double_array(h, "values", values.data(), &count); e != CODES_SUCCESS) {
    throw quillmere::Error(path_, number, std::string("cannot decode the values: ") + codes_get_error_message(e));
  }
  values.resize(count);
  const bool bitmap = get_long(h, "bitmapPresent") != 0;
  if (bitmap) {
    for (double& v : values) {
      if (v == kMissing) v = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return bitmap;
}

std::optional<Record> InputRecords::next(std::vector<double>& values) {
  const std::int64_t number = count_ + 1;
  Handle h = read_message(number);
  if (!h) return std::nullopt;
  count_ = number;
  check_edition(h.get(), number);
  const unsigned char* pds = checked_field(h.get(), number);
  const quillmere::records::RecordTime time = accumulation_time(h.get(), pds, number);
  const bool bitmap = decode_values(h.get(), number, values);
  const double precision = packing_precision(h.get());
  if (number == 1) {
    bits_ = get_long(h.get(), "bitsPerValue");
    bitmap_ = bitmap;
    first_ = std::move(h);
  }
  return Record{number, time.start(), time.end(), quillmere::records::time_range_words(time.range), values, precision};
}

}  // namespace quillmere_accumulate
