#pragma once

#include <cstddef>
#include <span>

namespace wgrib {

// Bytes one value line may need: "-1.17549e-38" plus newline, with slack for
// the fast path, which stores a few bytes past the end of the line.
inline constexpr std::size_t max_value_line = 16;

// Writes `value` as C's printf("%g\n", (double)value) prints it in the C locale
// (6 significant digits, trailing zeros dropped, "-0" kept, "nan"/"inf" spelt
// as printf spells them) starting at `out`, and returns the end of the text.
// `out` must have at least max_value_line bytes of room; bytes past the
// returned end may be overwritten.
char* append_value_line(char* out, float value) noexcept;

// Writes the lines of all `values`, in order, as append_value_line would,
// and returns the end of the text, with the loop of the process's vector
// unit (value_lines.h). `out` must have at least
// values.size() * max_value_line bytes of room; bytes past the returned end
// may be overwritten.
char* append_value_lines(char* out, std::span<const float> values) noexcept;

// The same line written by std::to_chars alone: the reference that
// append_value_line must match byte for byte, and its fallback.
char* append_value_line_reference(char* out, float value) noexcept;

}  // namespace wgrib
