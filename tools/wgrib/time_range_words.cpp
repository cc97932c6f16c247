#include "wgrib/time_range_words.h"

#include <cstdint>
#include <optional>

#include "records/time_range.h"

namespace wgrib {

namespace records = quillmere::records;

bool unit_below_hour(long unit) noexcept {
  const std::optional<std::int64_t> seconds = records::time_unit_seconds(unit);
  return seconds && *seconds % 3600 != 0;
}

// The records layer reads the octets and words the range for quillmere too, so the words
// wgrib writes are the words quillmere reads back.
std::string step_range_from_octets(const TimeRangeOctets& o) {
  if (!unit_below_hour(o.unit)) return "unknown";
  const std::optional<records::TimeRange> range = records::octet_time_range(o.indicator, o.p1, o.p2, o.unit);
  return range ? records::range_text(range->start, range->end) : "unknown";
}

std::string time_range_words(std::string_view step_type, std::string_view conversion_type,
                             std::string_view step_range) {
  std::string words;
  const bool single_step = step_range != "unknown" && step_range.find('-') == std::string_view::npos;
  if (step_type == "instant" && records::is_period_kind(conversion_type) && single_step) {
    words.append(conversion_type).append(" 0-");
  } else {
    words.append(step_type).append(" ");
  }
  words.append(step_range);
  return words;
}

}  // namespace wgrib
