#pragma once

#include <cstddef>

namespace wgrib {

// Bytes one value line may need: "-1.17549e-38" plus newline, with slack.
inline constexpr std::size_t max_value_line = 16;

// Writes `value` as C's printf("%g\n", (double)value) prints it in the C locale
// (6 significant digits, trailing zeros dropped, "-0" kept, "nan"/"inf" spelt
// as printf spells them) starting at `out`, and returns the end of the text.
// `out` must have at least max_value_line bytes of room.
char* append_value_line(char* out, float value) noexcept;

}  // namespace wgrib
