#pragma once
// The loops behind append_value_lines, one for each vector unit, for the tests and the
// benchmarks that compare them with the portable one.

#include <span>

#include "base/vector_unit.h"

namespace wgrib::detail {

// append_value_line for each value in turn, a block at a time: the reference loop.
char* append_value_lines_portable(char* out, std::span<const float> values) noexcept;

// The same bytes, the digits of 8 (AVX2) or 16 (AVX-512) values worked out at a time and
// each line laid out with one byte shuffle; values the fast path declines (near ties,
// subnormals, infinities, NaN) get the library's line. Only where processor_has() the unit.
char* append_value_lines_avx2(char* out, std::span<const float> values) noexcept;
char* append_value_lines_avx512(char* out, std::span<const float> values) noexcept;

using ValueLinesLoop = char* (*)(char* out, std::span<const float> values) noexcept;

// The loop of `unit`.
ValueLinesLoop value_lines_loop(quillmere::VectorUnit unit);

}  // namespace wgrib::detail
