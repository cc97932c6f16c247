#include "time_range_words.h"

#include <array>

namespace wgrib {
namespace {

// Seconds of the units below an hour (GRIB1 code table 4); 0 for the others.
long unit_seconds(long unit) noexcept {
  switch (unit) {
    case 0: return 60;     // minute
    case 13: return 900;   // quarter of an hour
    case 14: return 1800;  // half an hour
    case 254: return 1;    // second
    default: return 0;
  }
}

// The coarsest of hours, minutes and seconds in which both ends are whole, with its suffix.
struct TextUnit {
  long seconds;
  const char* suffix;
};

TextUnit text_unit(long first, long last) noexcept {
  for (const TextUnit unit : {TextUnit{3600, ""}, TextUnit{60, "m"}}) {
    if (first % unit.seconds == 0 && last % unit.seconds == 0) return unit;
  }
  return {1, "s"};
}

// The kinds of period that stepTypeForConversion may name besides "instant" and "unknown".
bool period_kind(std::string_view kind) noexcept {
  constexpr std::array<std::string_view, 5> kinds = {"accum", "avg", "max", "min", "diff"};
  for (const std::string_view k : kinds) {
    if (kind == k) return true;
  }
  return false;
}

}  // namespace

bool unit_below_hour(long unit) noexcept { return unit_seconds(unit) > 0; }

std::string step_range_from_octets(const TimeRangeOctets& o) {
  const long seconds = unit_seconds(o.unit);
  long first = 0;
  long last = 0;
  switch (o.indicator) {
    case 0:
    case 1: first = last = o.p1; break;
    case 10: first = last = o.p1 * 256 + o.p2; break;
    case 2:
    case 3:
    case 4:
    case 5:
      first = o.p1;
      last = o.p2;
      break;
    default: return "unknown";
  }
  if (seconds == 0) return "unknown";
  first *= seconds;
  last *= seconds;
  const TextUnit unit = text_unit(first, last);
  std::string text = std::to_string(first / unit.seconds);
  if (last != first) {
    text.push_back('-');
    text.append(std::to_string(last / unit.seconds));
  }
  text.append(unit.suffix);
  return text;
}

std::string time_range_words(std::string_view step_type, std::string_view conversion_type,
                             std::string_view step_range) {
  std::string words;
  const bool single_step = step_range != "unknown" && step_range.find('-') == std::string_view::npos;
  if (step_type == "instant" && period_kind(conversion_type) && single_step) {
    words.append(conversion_type).append(" 0-");
  } else {
    words.append(step_type).append(" ");
  }
  words.append(step_range);
  return words;
}

}  // namespace wgrib
