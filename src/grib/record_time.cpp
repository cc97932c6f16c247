/*
 * Turns a GRIB message's time keys into a RecordTime: the reference time in seconds from day 0 of
 * calendar::JULIAN, and a range of offsets from it. GRIB2 ranges come from the product definition
 * template and its unit keys. GRIB1 ranges come from octets 18 to 21 of the product definition
 * section through records::octet_time_range, and are then adjusted by ecCodes' stepType. A timing
 * that cannot be put in seconds gives nothing.
 */
#include "grib/record_time.h"

#include "calendar/gregorian_calendar.h"
#include "grib/grib_keys.h"

namespace quillmere::grib {

namespace {

// Seconds of a GRIB2 time unit (code table 4.4): minutes, hours, days, 3, 6 and 12 hours,
// seconds; nothing for months and longer.
std::optional<std::int64_t> grib2_unit_seconds(long unit) {
  switch (unit) {
    case 0: return 60;
    case 1: return 3600;
    case 2: return 86400;
    case 10: return 3 * 3600;
    case 11: return 6 * 3600;
    case 12: return 12 * 3600;
    case 13: return 1;
    default: return std::nullopt;
  }
}

// The reference time of the message, in seconds from the start of day number 0.
std::int64_t reference_seconds(codes_handle* h) {
  const long date = get_long(h, "dataDate");
  const long time = get_long(h, "dataTime");
  const std::int64_t day =
      calendar::JULIAN(static_cast<std::int32_t>(date / 10000), static_cast<std::int32_t>(date / 100 % 100),
                       static_cast<std::int32_t>(date % 100));
  // dataDate is read as YYYYMMDD and dataTime as HHMM: 20240115 and 1230 give day JULIAN(2024, 1,
  // 15) plus 12 * 3600 + 30 * 60 = 45000 seconds.
  return day * 86400 + time / 100 * 3600 + time % 100 * 60;
}

// Templates 4.0 and 4.1 (an instant at the forecast time) and 4.8 and 4.11 (one period after it,
// statistically processed); nothing for the others.
std::optional<records::TimeRange> grib2_time_range(codes_handle* h) {
  const long pdt = get_long(h, "productDefinitionTemplateNumber", -1);
  const std::optional<std::int64_t> unit = grib2_unit_seconds(get_long(h, "indicatorOfUnitOfTimeRange", -1));
  if (!unit) return std::nullopt;
  // A forecastTime of 6 in unit 11 (6 hours) gives 6 * 21600 = 129600 seconds.
  const std::int64_t at = get_long(h, "forecastTime", 0) * *unit;
  if (pdt == 0 || pdt == 1) return records::TimeRange{records::Holds::instant, "instant", at, at};
  if (pdt != 8 && pdt != 11) return std::nullopt;
  if (get_long(h, "numberOfTimeRange", 1) != 1) return std::nullopt;
  const std::optional<std::int64_t> length_unit = grib2_unit_seconds(get_long(h, "indicatorOfUnitForTimeRange", -1));
  if (!length_unit) return std::nullopt;
  // The period runs from the forecast time to that time plus its length, so a 24-hour accumulation
  // from step 0 spans 0 to 86400.
  const std::int64_t length = get_long(h, "lengthOfTimeRange", 0) * *length_unit;
  return records::TimeRange{records::Holds::period, get_string(h, "stepType"), at, at + length};
}

}  // namespace

std::string time_coding_text(codes_handle* h) {
  if (get_long(h, "edition") == 2) {
    return "product definition template 4." + std::to_string(get_long(h, "productDefinitionTemplateNumber", -1));
  }
  const unsigned char* pds = product_definition(h, 21);
  if (pds == nullptr) return "a product definition section cut short";
  return "time-range indicator " + std::to_string(pds[20]) + " and time unit " + std::to_string(pds[17]);
}

std::optional<records::RecordTime> record_time(codes_handle* h) {
  if (get_long(h, "edition") == 2) {
    const std::optional<records::TimeRange> range = grib2_time_range(h);
    if (!range) return std::nullopt;
    return records::RecordTime{reference_seconds(h), *range};
  }
  const unsigned char* pds = product_definition(h, 21);
  if (pds == nullptr) return std::nullopt;
  std::optional<records::TimeRange> range = records::octet_time_range(pds[20], pds[18], pds[19], pds[17]);
  if (!range) return std::nullopt;
  const std::string type = get_string(h, "stepType");
  if (type == "instant") {
    // When ecCodes converts an instant step type to a period kind, the range is turned into an
    // accumulation from the reference time.
    if (records::is_period_kind(get_string(h, "stepTypeForConversion"))) {
      range = records::as_accumulation_from_reference(*range);
    }
  } else if (range->holds == records::Holds::period && records::is_period_kind(type)) {
    // Otherwise a period keeps the range from the octets, relabelled with ecCodes' step type when
    // that names a period kind.
    range->kind = type;
  }
  return records::RecordTime{reference_seconds(h), *range};
}

}  // namespace quillmere::grib
