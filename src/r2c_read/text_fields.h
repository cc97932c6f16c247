#pragma once
// The small text pieces of an r2c file: numbers in free form, 8-column value fields,
// and quoting of found text for error messages.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmere::r2c_read {

class LineReader;

// `text` without leading and trailing blanks.
std::string_view trim_blanks(std::string_view text);

// The whole of `text` as a finite decimal number ("-92.50000", "5.000000", "1.0E-02"),
// else nothing. No blanks, no locale.
std::optional<double> parse_number(std::string_view text);

// The whole of `text` as an integer, else nothing.
std::optional<std::int64_t> parse_integer(std::string_view text);

// `text` in double quotes for a message: at most 60 characters, control bytes as '?'.
std::string quoted(std::string_view text);

// Parses the current line of `reader` as exactly `values.size()` fields of 8 columns,
// each a right-aligned number with `decimals` decimals ("   0.000", "     13.") or
// "********" (too wide: flagged in `too_wide`, value 0). Throws quillmere::Error naming the line
// and column of the first fault.
void parse_value_fields(const LineReader& reader, int decimals, std::span<float> values,
                        std::span<std::uint8_t> too_wide);

// Checks only the width of the current line: `count` fields of 8 columns. Frames that
// are skipped on the way to the chosen one get this cheap check.
void check_field_width(const LineReader& reader, std::size_t count);

}  // namespace quillmere::r2c_read
