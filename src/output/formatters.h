#pragma once
// Fixed-width field formatters. Each writes exactly `width` bytes at `out` and returns
// out + width, so a whole line or grid row can be laid out in one buffer without any
// stream call. A value too wide for its field gives `width` asterisks.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmere::output {

// Text right-aligned in `width` columns; a longer text keeps its first `width` characters.
char* put_text(char* out, int width, std::string_view text);

// Integer right-aligned, blanks before, a minus sign for negative values.
char* put_integer(char* out, int width, std::int64_t value);

// Integer with at least `width` digits, zero-filled ("05", "2024"); a minus sign counts
// as a column.
char* put_zero_filled(char* out, int width, std::int64_t value);

// The float's exact value rounded to `decimals` places (halfway cases away from zero),
// right-aligned; the point is always written, a "0" before it when the magnitude is below 1
// and there is room; no minus sign on a value that rounds to zero. 0 <= decimals <= 9.
char* put_decimal(char* out, int width, int decimals, float value);

// The same as put_decimal(out, 8, decimals, value) for 0 <= decimals <= 3, the fields of
// the frame rows, the totals and the probe line, by small-integer arithmetic: the product
// |value| * 10^decimals is exact in double, rounded half up by one addition, and its digits
// are laid out eight at a time. Values that need more than 7 digits, and non-finite ones,
// go to put_decimal.
char* put_decimal8(char* out, int decimals, float value);

// put_decimal8 for every value of `values`, one field after the other.
char* put_decimal8_row(char* out, int decimals, const float* values, std::size_t count);

// `count` blanks.
char* put_skip(char* out, int count);

// Free-form integer item: an integer field of 12 columns.
inline constexpr int kFreeFormIntegerWidth = 12;
char* put_free_form_integer(char* out, std::int32_t value);

// Free-form real item, 15 columns: decimal form with 7 significant digits for magnitudes
// that round (to 7 digits) to [0.1, 10000000), else exponent form "d.dddddddE+xx".
inline constexpr int kFreeFormRealWidth = 15;
char* put_free_form_real(char* out, float value);

// Probe value, 12 columns with 3 significant digits: for magnitudes that round to
// [0.1, 1000) a fixed-point form in the first 8 columns (3, 2, 1 or 0 decimals) and 4 blanks,
// else "0.dddE+xx" right-aligned. Zero is written in the fixed-point form, "0.00".
inline constexpr int kProbeWidth = 12;
char* put_probe_value(char* out, float value);

}  // namespace quillmere::output
