/*
 * Text helpers for reading r2c files: trimming blanks, parsing a whole string as a number with
 * std::from_chars, quoting found text for messages, and reading rows of fixed-width value fields.
 * check_field_width is the cheap, width-only test. parse_value_fields runs that test first, then
 * parses each field into the caller's spans and flags too-wide fields. Faults are reported through
 * the LineReader, so messages carry the file and the current line.
 */
#include "r2c_read/text_fields.h"

#include <charconv>
#include <cmath>

#include "output/r2c_format.h"
#include "r2c_read/line_reader.h"

namespace quillmere::r2c_read {
namespace {

constexpr std::size_t kFieldWidth = quillmere::output::r2c::kValueWidth;

// The expected width, pluralised by count. With 8-column fields, 3 values read "expected 3 values
// of 8 columns (24 characters)".
std::string width_text(std::size_t count) {
  return "expected " + std::to_string(count) + (count == 1 ? " value" : " values") + " of 8 columns (" +
         std::to_string(count * kFieldWidth) + " characters)";
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // An all-blank or empty text returns an empty view. Otherwise find_last_not_of is sure to find a
  // character. Only spaces are trimmed, not tabs.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars ignores the locale and accepts no leading blanks or '+'. ptr == end rejects
  // trailing text, and the isfinite test rejects "inf" and "nan".
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // An integer that does not fit in 64 bits makes from_chars report an error, so it yields
  // nothing.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only printable ASCII is shown as is. Control bytes and every byte of 0x7f and above,
    // including each byte of a UTF-8 character, become '?'.
    out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  }
  // The "..." marks that only the first 60 characters are shown.
  if (text.size() > kShown) out += "...";
  return out + "\"";
}

void check_field_width(const LineReader& reader, std::size_t count) {
  const std::string_view line = reader.line();
  // Only the exact length is accepted. One extra trailing blank fails.
  if (line.size() == count * kFieldWidth) return;
  // A line beginning with ':' is a marker line where a row was expected, so it is quoted whole
  // rather than measured.
  if (!line.empty() && line.front() == ':') reader.fail(width_text(count) + ", found " + quoted(line));
  std::string found = "found " + std::to_string(line.size()) + " characters";
  // When the length is a whole number of fields, the message counts fields instead of characters.
  // If 4 fields are expected and 40 characters are found, with 8-column fields it reads "found 5".
  if (line.size() % kFieldWidth == 0) found = "found " + std::to_string(line.size() / kFieldWidth);
  reader.fail(width_text(count) + ", " + found);
}

void parse_value_fields(const LineReader& reader, int decimals, std::span<float> values,
                        std::span<std::uint8_t> too_wide) {
  // The width check runs first so that every substr below is a full field.
  check_field_width(reader, values.size());
  const std::string_view line = reader.line();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string_view field = line.substr(i * kFieldWidth, kFieldWidth);
    if (field == quillmere::output::r2c::kTooWide) {
      values[i] = 0;
      too_wide[i] = 1;
      continue;
    }
    // An all-blank field leaves an empty number, which from_chars rejects.
    const std::size_t first = field.find_first_not_of(' ');
    const std::string_view number = field.substr(first == std::string_view::npos ? kFieldWidth : first);
    // The field's shape is fixed by the format quillmere writes: a number right-aligned
    // in 8 columns ending in a point and exactly `decimals` digits. Anything else is not
    // our file (or not the variable its header names).
    const std::size_t tail = static_cast<std::size_t>(decimals) + 1;
    float value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec != std::errc() || ptr != end || number.size() < tail || number[number.size() - tail] != '.' ||
        !std::isfinite(value)) {
      reader.fail("column " + std::to_string(i * kFieldWidth + 1) + ": " + quoted(field) +
                  " is not a value of 8 columns with " + std::to_string(decimals) + " decimals");
    }
    // The flag is reset explicitly because the spans may still hold the previous frame's flags.
    values[i] = value;
    too_wide[i] = 0;
  }
}

}  // namespace quillmere::r2c_read
