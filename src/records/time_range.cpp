/*
 * Converts a record's time range between three forms: the product definition octets (time range,
 * P1, P2, unit), the decoder's "KIND RANGE" words, and seconds from the reference time in a
 * TimeRange. The readers, octet_time_range and parse_time_range_words, return nothing when a time
 * cannot be placed on one span of seconds. The writers turn seconds back into words and phrases
 * for messages. range_text writes ranges in the form parse_time_range_words reads.
 */
#include "records/time_range.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace quillmere::records {
namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;

// The step types of ecCodes that hold a period.
constexpr std::array<std::string_view, 8> kPeriodKinds = {"accum", "avg", "max", "min", "diff", "rms", "sd", "cov"};

// Digits, then an optional unit letter, from the front of `text`; false when there are no
// digits or too many. `unit` is set to 0 when no letter follows.
bool take_number(std::string_view& text, std::int64_t& value, std::int64_t& unit) {
  // Nine digits times the largest unit, an hour, stay below 4e12 seconds, so the products made
  // from the value in parse_time_range_words cannot overflow an int64.
  constexpr std::size_t kMostDigits = 9;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > kMostDigits) return false;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  unit = 0;
  if (!text.empty()) {
    switch (text.front()) {
      case 'h': unit = kHour; break;
      case 'm': unit = kMinute; break;
      case 's': unit = 1; break;
      // Any other character ends the number with unit 0 and stays in `text`, so the caller
      // decides: a '-' starts the range's end, and anything else makes the words fail.
      default: return true;
    }
    text.remove_prefix(1);
  }
  return true;
}

}  // namespace

bool is_period_kind(std::string_view kind) {
  for (const std::string_view k : kPeriodKinds) {
    if (k == kind) return true;
  }
  return false;
}

std::string_view period_noun(std::string_view kind) {
  if (kind == "accum") return "accumulations";
  if (kind == "avg") return "averages";
  if (kind == "max") return "maxima";
  if (kind == "min") return "minima";
  if (kind == "diff") return "differences";
  return "";
}

std::optional<std::int64_t> time_unit_seconds(std::int64_t unit) {
  switch (unit) {
    case 0: return kMinute;
    case 1: return kHour;
    case 2: return 24 * kHour;
    case 10: return 3 * kHour;
    case 11: return 6 * kHour;
    case 12: return 12 * kHour;
    case 13: return 15 * kMinute;
    case 14: return 30 * kMinute;
    case 254: return 1;
    default: return std::nullopt;  // months, years, decades...: no fixed length
  }
}

std::optional<TimeRange> octet_time_range(std::int64_t time_range, std::int64_t p1, std::int64_t p2,
                                          std::int64_t unit) {
  // A unit with no fixed length refuses every time range, instants included, before the time range
  // is looked at.
  const std::optional<std::int64_t> seconds = time_unit_seconds(unit);
  if (!seconds) return std::nullopt;
  const std::int64_t u = *seconds;
  switch (time_range) {
    case 0:
    case 1: return TimeRange{Holds::instant, "instant", p1 * u, p1 * u};
    // Time range 10 spreads one step over both octets: with P1 = 1 and P2 = 44 in hours, the step
    // is 1 x 256 + 44 = 300 hours, or 1080000 seconds.
    case 10: return TimeRange{Holds::instant, "instant", (p1 * 256 + p2) * u, (p1 * 256 + p2) * u};
    case 2: return TimeRange{Holds::period, "range", p1 * u, p2 * u};
    case 3: return TimeRange{Holds::period, "avg", p1 * u, p2 * u};
    case 4: return TimeRange{Holds::period, "accum", p1 * u, p2 * u};
    case 5: return TimeRange{Holds::period, "diff", p1 * u, p2 * u};
    default: return std::nullopt;  // climatologies, averages reaching back: no single time
  }
}

TimeRange as_accumulation_from_reference(const TimeRange& instant) {
  // The instant's offset becomes the period's end and the reference time its start: an instant at
  // 6 hours becomes accum 0..21600.
  return TimeRange{Holds::period, "accum", 0, instant.end};
}

std::optional<TimeRange> parse_time_range_words(std::string_view words) {
  const std::size_t blank = words.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view kind = words.substr(0, blank);
  const bool instant = kind == "instant";
  if (!instant && !is_period_kind(kind)) return std::nullopt;
  std::string_view rest = words.substr(blank + 1);
  std::int64_t start = 0;
  std::int64_t start_unit = 0;
  if (!take_number(rest, start, start_unit)) return std::nullopt;
  std::int64_t end = start;
  std::int64_t end_unit = start_unit;
  if (!rest.empty() && rest.front() == '-') {
    rest.remove_prefix(1);
    if (!take_number(rest, end, end_unit)) return std::nullopt;
    // "0-30m": a unit written once, after the range, counts for both ends.
    if (start_unit == 0) start_unit = end_unit;
    if (end_unit == 0) end_unit = start_unit;
  }
  // Anything left over refuses the words, such as an unknown unit letter or a second '-'.
  if (!rest.empty()) return std::nullopt;
  // With no unit on either end, the range is in hours: "accum 0-6" becomes 0..21600 seconds.
  if (start_unit == 0) start_unit = end_unit = kHour;
  TimeRange range{instant ? Holds::instant : Holds::period, std::string(kind), start * start_unit, end * end_unit};
  // An instant written as a range ("instant 0-6") is refused, and so is a range that runs
  // backward.
  if (instant && range.start != range.end) return std::nullopt;
  if (range.end < range.start) return std::nullopt;
  return range;
}

std::string range_text(std::int64_t start, std::int64_t end) {
  std::int64_t unit = kHour;
  char suffix = '\0';
  // Both ends share one unit, the coarsest that divides both. Start 0 and end 1800 are not whole
  // hours but are whole minutes, so they give "0-30m". 0..90 seconds gives "0-90s".
  if (start % kHour != 0 || end % kHour != 0) {
    const bool minutes = start % kMinute == 0 && end % kMinute == 0;
    unit = minutes ? kMinute : 1;
    suffix = minutes ? 'm' : 's';
  }
  std::string text = std::to_string(start / unit);
  if (end != start) {
    text.push_back('-');
    text.append(std::to_string(end / unit));
  }
  if (suffix != '\0') text.push_back(suffix);
  return text;
}

std::string time_range_words(const TimeRange& range) { return range.kind + " " + range_text(range.start, range.end); }

std::string clock_text(std::int64_t seconds) {
  char text[8];
  const int hours = static_cast<int>(seconds / kHour);
  // Seconds past the minute are dropped: 12600 gives "03:30" and 10800 gives "03".
  const int minutes = static_cast<int>(seconds % kHour / kMinute);
  if (minutes == 0) std::snprintf(text, sizeof text, "%02d", hours);
  if (minutes != 0) std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
  return text;
}

std::string duration_text(std::int64_t seconds) {
  const auto counted = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // The largest whole unit is used: 5400 seconds is not a whole number of hours, so it reads "90
  // minutes", while 3600 reads "1 hour".
  if (seconds % kHour == 0) return counted(seconds / kHour, "hour", "hours");
  if (seconds % kMinute == 0) return counted(seconds / kMinute, "minute", "minutes");
  return counted(seconds, "second", "seconds");
}

std::string every_text(std::int64_t seconds) {
  // One hour and one minute get their own words, so the text never reads "every 1 hour"; 21600
  // gives "every 6 hours".
  if (seconds == kHour) return "every hour";
  if (seconds == kMinute) return "every minute";
  return "every " + duration_text(seconds);
}

std::string duration_adjective(std::int64_t seconds) {
  if (seconds % kHour == 0) return std::to_string(seconds / kHour) + "-hour";
  if (seconds % kMinute == 0) return std::to_string(seconds / kMinute) + "-minute";
  return std::to_string(seconds) + "-second";
}

}  // namespace quillmere::records
