#include "grib/record_time.h"

#include "calendar/gregorian_calendar.h"
#include "grib/grib_keys.h"

namespace quillmere::grib {

std::optional<records::RecordTime> record_time(codes_handle* h) {
  const unsigned char* pds = product_definition(h, 21);
  if (pds == nullptr) return std::nullopt;
  std::optional<records::TimeRange> range = records::octet_time_range(pds[20], pds[18], pds[19], pds[17]);
  if (!range) return std::nullopt;
  const std::string type = get_string(h, "stepType");
  if (type == "instant") {
    if (records::is_period_kind(get_string(h, "stepTypeForConversion"))) {
      range = records::as_accumulation_from_reference(*range);
    }
  } else if (range->holds == records::Holds::period && records::is_period_kind(type)) {
    range->kind = type;
  }
  const long date = get_long(h, "dataDate");
  const long time = get_long(h, "dataTime");
  const std::int64_t day =
      calendar::JULIAN(static_cast<std::int32_t>(date / 10000), static_cast<std::int32_t>(date / 100 % 100),
                       static_cast<std::int32_t>(date % 100));
  return records::RecordTime{day * 86400 + time / 100 * 3600 + time % 100 * 60, *range};
}

}  // namespace quillmere::grib
