/*
 * Writes and parses the classic GRIB1 inventory line. Both writers share a start (record, offset,
 * two-digit date, name) and an end (level words, time-range words, NAve). The full form adds the
 * seven keyed octet fields between them. parse_inventory_line walks the line ':' by ':' in the
 * same order and rejects numbers no octet could hold. record_time_range then combines the parsed
 * octets and words into what time the record holds.
 */
#include "records/inventory_line.h"

#include <charconv>

#include "records/field_names.h"

namespace quillmere::records {
namespace {

// The line's keys of the product definition octets, in their order.
constexpr std::string_view kParameterKey = "kpds5=";
constexpr std::string_view kLevelTypeKey = "kpds6=";
constexpr std::string_view kLevelKey = "kpds7=";
constexpr std::string_view kTimeRangeKey = "TR=";
constexpr std::string_view kP1Key = "P1=";
constexpr std::string_view kP2Key = "P2=";
constexpr std::string_view kTimeUnitKey = "TimeU=";
constexpr std::string_view kAveragedKey = "NAve=";

// The two digits the line keeps of a part of the date: 0 for a negative one.
std::int32_t last_two_digits(std::int64_t value) { return value < 0 ? 0 : static_cast<std::int32_t>(value % 100); }

// A 64-bit value needs at most 20 characters with its sign, so the 24-byte buffer always suffices.
void append_number(std::string& text, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// last_two_digits keeps v in 0 to 99: 2017 gives "17", 5 gives "05" and a negative value gives
// "00".
void append_two_digits(std::string& text, std::int64_t value) {
  const std::int32_t v = last_two_digits(value);
  text.push_back(static_cast<char>('0' + v / 10));
  text.push_back(static_cast<char>('0' + v % 10));
}

void append_field(std::string& text, std::string_view key, std::int64_t value) {
  text.append(key);
  append_number(text, value);
  text.push_back(':');
}

// "rec:offset:d=YYMMDDHH:NAME:", the start of both lines.
std::string line_start(const InventoryFields& f) {
  // Reserving up front spares the reallocations of the many small appends.
  std::string line;
  line.reserve(128);
  append_number(line, f.record);
  line.push_back(':');
  append_number(line, f.offset);
  line.append(":d=");
  append_two_digits(line, f.year_of_century);
  append_two_digits(line, f.month);
  append_two_digits(line, f.day);
  append_two_digits(line, f.hour);
  line.push_back(':');
  line.append(f.name);
  line.push_back(':');
  return line;
}

// "LEVEL:TIMERANGE:NAve=n\n", the end of both lines.
void append_end(std::string& line, const InventoryFields& f) {
  line.append(f.level_text);
  line.push_back(':');
  line.append(f.time_range_text);
  line.push_back(':');
  line.append(kAveragedKey);
  append_number(line, f.averaged);
  line.push_back('\n');
}

// Takes the text up to the next ':' from `rest`; false when there is none.
bool next_field(std::string_view& rest, std::string_view& field) {
  // `rest` is consumed past the colon on success. On failure both views are left as they were.
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  field = rest.substr(0, colon);
  rest.remove_prefix(colon + 1);
  return true;
}

bool whole_number(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a '-' but never a '+', so a negative number parses and is then refused here.
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "key=digits" into `value`, which must be at most `largest`: the numbers are octets of the
// record (one, or two for the level), so anything larger is not an inventory line.
bool keyed_number(std::string_view& rest, std::string_view key, std::int64_t& value, std::int64_t largest = 255) {
  std::string_view field;
  // The key is matched as a prefix, and the rest must be digits no larger than `largest`.
  // "kpds7=65535" passes with its limit of 65535; "kpds5=256" fails.
  return next_field(rest, field) && field.starts_with(key) && whole_number(field.substr(key.size()), value) &&
         value <= largest;
}

// Callers pass two characters already checked to be ASCII digits.
std::int32_t two_digits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

}  // namespace

// Date 20170315 and time 600 give year 17, month 3, day 15 and hour 6. Minutes are dropped.
void set_reference_time(InventoryFields& fields, std::int64_t date, std::int64_t time) {
  fields.year_of_century = last_two_digits(date / 10000);
  fields.month = last_two_digits(date / 100 % 100);
  fields.day = last_two_digits(date % 100);
  fields.hour = last_two_digits(time / 100);
}

std::string short_inventory_line(const InventoryFields& f) {
  std::string line = line_start(f);
  append_end(line, f);
  return line;
}

std::string inventory_line(const InventoryFields& f) {
  std::string line = line_start(f);
  append_field(line, kParameterKey, f.parameter);
  append_field(line, kLevelTypeKey, f.level_type);
  append_field(line, kLevelKey, f.level);
  append_field(line, kTimeRangeKey, f.time_range);
  append_field(line, kP1Key, f.p1);
  append_field(line, kP2Key, f.p2);
  append_field(line, kTimeUnitKey, f.time_unit);
  append_end(line, f);
  return line;
}

std::optional<InventoryFields> parse_inventory_line(std::string_view line) {
  // Only one trailing CR is removed, so a line with CRLF endings parses like one with LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  InventoryFields r;
  std::string_view rest = line;
  std::string_view field;
  // Record numbers count from 1, so 0 is refused.
  if (!next_field(rest, field) || !whole_number(field, r.record) || r.record < 1) return std::nullopt;
  if (!next_field(rest, field) || !whole_number(field, r.offset)) return std::nullopt;
  // Ten characters are "d=" followed by eight digits, each of which is checked below.
  if (!next_field(rest, field) || field.size() != 10 || !field.starts_with("d=")) return std::nullopt;
  const std::string_view date = field.substr(2);
  for (const char c : date) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  r.year_of_century = two_digits(date.substr(0, 2));
  r.month = two_digits(date.substr(2, 2));
  r.day = two_digits(date.substr(4, 2));
  r.hour = two_digits(date.substr(6, 2));
  // The day is only checked against 31 whatever the month, and the year is never checked.
  if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 || r.hour > 23) return std::nullopt;
  if (!next_field(rest, field)) return std::nullopt;
  // The name is any text up to the next ':', kept as written. Its case is sorted out later by
  // variable_of_field.
  r.name = std::string(field);
  // The seven keys must appear in exactly this order. Each keyed_number call consumes one field.
  if (!keyed_number(rest, kParameterKey, r.parameter) || !keyed_number(rest, kLevelTypeKey, r.level_type) ||
      !keyed_number(rest, kLevelKey, r.level, 65535) || !keyed_number(rest, kTimeRangeKey, r.time_range) ||
      !keyed_number(rest, kP1Key, r.p1) || !keyed_number(rest, kP2Key, r.p2) ||
      !keyed_number(rest, kTimeUnitKey, r.time_unit)) {
    return std::nullopt;
  }
  // Then the level and time-range texts, and NAve=n last. The texts are the decoder's words,
  // and the number averaged is not checked: other decoders may say other things there.
  const std::size_t last = rest.rfind(':');
  // NAve is found at the last ':', so the words before it may hold anything except that the last
  // field is NAve.
  if (last == std::string_view::npos || !rest.substr(last + 1).starts_with(kAveragedKey)) return std::nullopt;
  // A NAve value that is not a whole number leaves averaged at 0, but the line is still accepted.
  if (std::int64_t averaged = 0; whole_number(rest.substr(last + 1 + kAveragedKey.size()), averaged)) {
    r.averaged = averaged;
  }
  // In "surface:instant 0:NAve=0", last is the colon before NAve and before is the colon before
  // "instant 0", giving level "surface" and time range "instant 0". With only one field before
  // NAve, both texts stay empty.
  const std::size_t before = rest.substr(0, last).rfind(':');
  if (before != std::string_view::npos) {
    r.level_text = std::string(rest.substr(0, rest.find(':')));
    r.time_range_text = std::string(rest.substr(before + 1, last - before - 1));
  }
  return r;
}

// The octets decide first whether there is a time at all. The words take precedence when they
// parse.
std::optional<TimeRange> record_time_range(const InventoryFields& record) {
  const std::optional<TimeRange> octets = octet_time_range(record.time_range, record.p1, record.p2, record.time_unit);
  if (!octets) return std::nullopt;
  if (std::optional<TimeRange> words = parse_time_range_words(record.time_range_text)) return words;
  // Only when the words say nothing usable: a precipitation name with TR=0 and a positive P1 is
  // turned into an accumulation from the reference time.
  if (record.time_range == 0 && record.p1 > 0 && variable_of_field(record.name) == Variable::precipitation) {
    return as_accumulation_from_reference(*octets);
  }
  return octets;
}

}  // namespace quillmere::records
