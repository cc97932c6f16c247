#include "grib_facts.h"

#include <eccodes.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/error.h"
#include "calendar/gregorian_calendar.h"

namespace quillmere_cfg {
namespace {

// Records read to tell what they hold: accumulation runs show in the first two or three.
constexpr int kRecordsSurveyed = 8;

using Handle = std::unique_ptr<codes_handle, int (*)(codes_handle*)>;

long get_long(codes_handle* h, const char* key, long fallback = 0) {
  long value = fallback;
  return codes_get_long(h, key, &value) == CODES_SUCCESS ? value : fallback;
}

double get_double(codes_handle* h, const char* key) {
  double value = 0;
  return codes_get_double(h, key, &value) == CODES_SUCCESS ? value : 0.0;
}

std::string get_string(codes_handle* h, const char* key) {
  char text[256] = {};
  std::size_t length = sizeof text;
  return codes_get_string(h, key, text, &length) == CODES_SUCCESS ? std::string(text) : std::string("unknown");
}

// The reference time in seconds from the start of day number 0, and what the record holds from
// there: the product definition octets say whether it has one time at all, ecCodes' step types
// what it is (ECMWF's accumulations coded as forecasts included); nothing when it has none.
std::optional<quillmere::records::RecordTime> record_time(codes_handle* h) {
  namespace records = quillmere::records;
  const void* bytes = nullptr;
  std::size_t size = 0;
  // Section 0 takes 8 bytes; octet n of the product definition section is pds[n - 1].
  if (codes_get_message(h, &bytes, &size) != CODES_SUCCESS || size < 8 + 21) return std::nullopt;
  const unsigned char* pds = static_cast<const unsigned char*>(bytes) + 8;
  std::optional<records::TimeRange> range = records::octet_time_range(pds[20], pds[18], pds[19], pds[17]);
  if (!range) return std::nullopt;
  const std::string type = get_string(h, "stepType");
  const std::string for_conversion = get_string(h, "stepTypeForConversion");
  if (type == "instant" && records::is_period_kind(for_conversion)) {
    range = records::as_accumulation_from_reference(*range);
  } else if (range->holds == records::Holds::period && records::is_period_kind(type)) {
    range->kind = type;
  }
  const long date = get_long(h, "dataDate");
  const long time = get_long(h, "dataTime");
  const std::int64_t day =
      quillmere::calendar::JULIAN(static_cast<std::int32_t>(date / 10000), static_cast<std::int32_t>(date / 100 % 100),
                                  static_cast<std::int32_t>(date % 100));
  return records::RecordTime{day * 86400 + time / 100 * 3600 + time % 100 * 60, *range};
}

// Minutes of validityDate (YYYYMMDD) and validityTime (HHMM) from the start of day number 0,
// and the text.
long long valid_minutes(codes_handle* h, std::string& text) {
  const long date = get_long(h, "validityDate");
  const long time = get_long(h, "validityTime");
  const auto year = static_cast<std::int32_t>(date / 10000);
  const auto month = static_cast<std::int32_t>(date / 100 % 100);
  const auto day = static_cast<std::int32_t>(date % 100);
  char shown[96];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02ld:%02ld", year, month, day, time / 100, time % 100);
  text = shown;
  const long long days = quillmere::calendar::JULIAN(year, month, day);
  return (days * 24 + time / 100) * 60 + time % 100;
}

}  // namespace

GribFacts read_grib_facts(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw quillmere::Error(path, 0, std::string("cannot open for reading: ") + std::strerror(errno));
  GribFacts facts;
  facts.file = path;
  int records = 0;
  bool timed = true;  // every record read has a single time
  for (;;) {
    int err = CODES_SUCCESS;
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &err), &codes_handle_delete);
    if (err != CODES_SUCCESS) {
      throw quillmere::Error(path, 0, std::string("a message cannot be read: ") + codes_get_error_message(err));
    }
    if (!h) break;
    const long edition = get_long(h.get(), "edition");
    if (records == 0 && facts.grid_type.empty()) facts.edition = edition;
    if (edition != 1) {
      if (records == 0) return facts;  // the first message is not GRIB1: the caller says what to do
      continue;
    }
    ++records;
    if (const auto time = record_time(h.get()); time && timed) {
      facts.times.push_back(*time);
    } else {
      timed = false;
      facts.times.clear();
    }
    if (records == 1) {
      facts.grid_type = get_string(h.get(), "gridType");
      facts.ni = get_long(h.get(), "Ni");
      facts.nj = get_long(h.get(), "Nj");
      facts.first_latitude = get_double(h.get(), "latitudeOfFirstGridPointInDegrees");
      facts.first_longitude = get_double(h.get(), "longitudeOfFirstGridPointInDegrees");
      facts.last_latitude = get_double(h.get(), "latitudeOfLastGridPointInDegrees");
      facts.last_longitude = get_double(h.get(), "longitudeOfLastGridPointInDegrees");
      facts.i_increment = get_double(h.get(), "iDirectionIncrementInDegrees");
      facts.j_increment = get_double(h.get(), "jDirectionIncrementInDegrees");
      facts.i_scans_negatively = get_long(h.get(), "iScansNegatively") != 0;
      facts.j_scans_positively = get_long(h.get(), "jScansPositively") != 0;
      facts.short_name = get_string(h.get(), "shortName");
      facts.units = get_string(h.get(), "units");
      facts.first_valid = valid_minutes(h.get(), facts.first_valid_text);
    } else if (records == 2) {
      facts.second_valid = valid_minutes(h.get(), facts.second_valid_text);
    }
    if (records >= 2 && (records == kRecordsSurveyed || !timed)) break;
  }
  if (records == 0 && facts.edition == 1) throw quillmere::Error(path, 0, "no GRIB message found");
  return facts;
}

}  // namespace quillmere_cfg
