#pragma once
// What time a GRIB1 record holds: an instant, or a period (an accumulation, average, extreme or
// difference), in seconds from its reference time, read from the product definition octets or
// from the decoder's words for them ("accum 0-6").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::records {

enum class Holds { instant, period };

// A record's time relative to its reference time. An instant has start == end.
struct TimeRange {
  Holds holds = Holds::instant;
  std::string kind;        // "instant", "accum", "avg", "max", ... (ecCodes' step types)
  std::int64_t start = 0;  // seconds after the reference time
  std::int64_t end = 0;
};

// Whether ecCodes' step type `kind` holds a period: accum, avg, max, min, diff, rms, sd, cov.
bool is_period_kind(std::string_view kind);

// What periods of step type `kind` hold, in the messages' words: "accumulations", "averages",
// "maxima", "minima", "differences"; empty for the other kinds.
std::string_view period_noun(std::string_view kind);

// Seconds of one unit of P1 and P2 (octet 18): minutes, hours, days, 3, 6 or 12 hours, 15 or
// 30 minutes, seconds. Nothing for months, years and longer, which have no fixed length.
std::optional<std::int64_t> time_unit_seconds(std::int64_t unit);

// The time range of the octets: time ranges 0 and 1 an instant at P1, 10 an instant at
// P1 x 256 + P2, 2 to 5 the period P1..P2 (kinds "accum" for 4, "avg" for 3, "diff" for 5,
// "range" for 2). Nothing for the other time ranges (climatologies, averages reaching back
// before the reference time) and for units of no fixed length: they give no single time.
std::optional<TimeRange> octet_time_range(std::int64_t time_range, std::int64_t p1, std::int64_t p2, std::int64_t unit);

// ECMWF codes its accumulations (tp) with time range 0 and P1 = the step, accumulated from the
// reference time: the period 0..P1 instead of an instant at P1.
TimeRange as_accumulation_from_reference(const TimeRange& instant);

// The decoder's words for the time range, "KIND RANGE": an instant ("instant 6") or a period
// ("accum 0-6", "avg 0-6", "max 0-6", "accum 0-30m") with the range in hours, or in minutes or
// seconds with the suffix m or s. Nothing for other words (the classic decoder's "12hr fcst",
// the climatological kinds).
std::optional<TimeRange> parse_time_range_words(std::string_view words);

// The words of a range as they are read above: "instant 6", "accum 0-6", "accum 0-30m".
std::string time_range_words(const TimeRange& range);

// A range from the reference: "6", "0-6", "0-30m" (in hours, else minutes or seconds).
std::string range_text(std::int64_t start, std::int64_t end);

// "03" or "03:30" of a time of day in seconds (UTC, as the messages say after a list of them).
std::string clock_text(std::int64_t seconds);

// "every hour", "every 6 hours", "every 30 minutes".
std::string every_text(std::int64_t seconds);

// "1 hour", "6 hours", "30 minutes", "90 seconds".
std::string duration_text(std::int64_t seconds);

// "6-hour", "30-minute": a duration before a noun.
std::string duration_adjective(std::int64_t seconds);

}  // namespace quillmere::records
