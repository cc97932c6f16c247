/*
 * Parses one colon-separated inventory line into an InventoryRecord and rejects any line that
 * strays from the expected shape. The line holds the record number, the byte offset, a d=YYMMDDHH
 * date and the name, then the kpds5, kpds6, kpds7, TR, P1, P2 and TimeU numbers, then a tail
 * ending in NAve=. record_time_range then turns a parsed record's time octets and time-range text
 * into a records::TimeRange.
 */
#include "ingest/inventory.h"

#include <charconv>

#include "records/field_names.h"

namespace quillmere::ingest {
namespace {

// Takes the text up to the next ':' from `rest`; false when there is none.
bool next_field(std::string_view& rest, std::string_view& field) {
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  field = rest.substr(0, colon);
  rest.remove_prefix(colon + 1);
  return true;
}

bool whole_number(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  // from_chars accepts a leading '-', so the sign test is what rejects "-3"; the end test rejects
  // trailing text such as "12a".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "key=digits" into `value`, which must be at most `largest`: the numbers are octets of the
// record (one, or two for the level), so anything larger is not an inventory line.
bool keyed_number(std::string_view& rest, std::string_view key, std::int64_t& value, std::int64_t largest = 255) {
  std::string_view field;
  return next_field(rest, field) && field.starts_with(key) && whole_number(field.substr(key.size()), value) &&
         value <= largest;
}

// Used only on two characters already checked to be digits: "08" gives 8.
std::int32_t two_digits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

}  // namespace

std::optional<InventoryRecord> parse_inventory_line(std::string_view line) {
  // Drops a carriage return, so that lines with CRLF ends parse the same way.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  InventoryRecord r;
  std::string_view rest = line;
  std::string_view field;
  std::int64_t offset = 0;
  if (!next_field(rest, field) || !whole_number(field, r.number) || r.number < 1) return std::nullopt;
  if (!next_field(rest, field) || !whole_number(field, offset)) return std::nullopt;
  if (!next_field(rest, field) || field.size() != 10 || !field.starts_with("d=")) return std::nullopt;
  const std::string_view date = field.substr(2);
  for (const char c : date) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  r.year_of_century = two_digits(date.substr(0, 2));
  r.month = two_digits(date.substr(2, 2));
  r.day = two_digits(date.substr(4, 2));
  r.hour = two_digits(date.substr(6, 2));
  // The day is not checked against the month: d=24023112 passes, with day 31 of February.
  if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 || r.hour > 23) return std::nullopt;
  if (!next_field(rest, field)) return std::nullopt;
  r.name = std::string(field);
  if (!keyed_number(rest, "kpds5=", r.parameter) || !keyed_number(rest, "kpds6=", r.level_type) ||
      !keyed_number(rest, "kpds7=", r.level, 65535) || !keyed_number(rest, "TR=", r.time_range) ||
      !keyed_number(rest, "P1=", r.p1) || !keyed_number(rest, "P2=", r.p2) ||
      !keyed_number(rest, "TimeU=", r.time_unit)) {
    return std::nullopt;
  }
  // Then the level and time-range texts, and NAve=n last.
  const std::size_t last = rest.rfind(':');
  // The tail is split from the right. For "sfc:anl:NAve=0", the last colon leads to NAve=0 and the
  // colon before it bounds "anl" as the time-range text; with no colon before it, that text stays
  // empty.
  if (last == std::string_view::npos || !rest.substr(last + 1).starts_with("NAve=")) return std::nullopt;
  const std::size_t before = rest.substr(0, last).rfind(':');
  if (before != std::string_view::npos) r.time_range_text = std::string(rest.substr(before + 1, last - before - 1));
  return r;
}

std::optional<records::TimeRange> record_time_range(const InventoryRecord& record) {
  const std::optional<records::TimeRange> octets =
      records::octet_time_range(record.time_range, record.p1, record.p2, record.time_unit);
  // When the octets give no range, the record gets none, whatever its time-range text says.
  if (!octets) return std::nullopt;
  // Text that parses takes precedence over the octets.
  if (std::optional<records::TimeRange> words = records::parse_time_range_words(record.time_range_text)) {
    return words;
  }
  // A precipitation field with time range 0 and a positive P1 gets as_accumulation_from_reference
  // of the octets' range.
  if (record.time_range == 0 && record.p1 > 0 &&
      records::variable_of_field(record.name) == records::Variable::precipitation) {
    return records::as_accumulation_from_reference(*octets);
  }
  return octets;
}

}  // namespace quillmere::ingest
