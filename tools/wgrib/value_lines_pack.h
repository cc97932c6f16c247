// The second half of each vector unit's value-line loop, included by that unit's file
// with QUILLMERE_LANES_TARGET set to its target attribute: the lines of a group of values
// whose six digits and decimal exponents the vector half has worked out, each put
// together with one byte shuffle and stored whole, 16 bytes, at the end of the previous one.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "line_layouts.h"
#include "value_text.h"

#ifndef QUILLMERE_LANES_TARGET
#error "define QUILLMERE_LANES_TARGET before including value_lines_pack.h"
#endif

namespace wgrib::detail {
namespace {

// What the vector half hands over for each value of a block: the six digit characters and
// ".0" (bytes 0..7 of the source), the decimal exponent and the line's layout, and a bit for
// each value the fast path declines. A block's groups are worked out before any line is
// put together, so that the processor overlaps the groups' long chains of vector latency.
struct LineParts {
  static constexpr int kCount = 256;
  std::uint64_t text[kCount];
  std::int32_t exponent[kCount];
  std::uint32_t layout[kCount];  // (negative * kLayoutClasses + class) * 7 + significant digits
  std::uint64_t fallback[kCount / 64];
};

// The lines of values[0..count) from their parts; the values whose fallback bit is set are
// left to the library's line.
QUILLMERE_LANES_TARGET inline char* pack_lines(char* out, const float* values, const LineParts& parts,
                                               int count) noexcept {
  const std::uint8_t(*orders)[16] = &line_layouts.order[0][0][0];
  const std::uint8_t* lengths = &line_layouts.length[0][0][0];
  for (int i = 0; i < count; ++i) {
    if (parts.fallback[i / 64] >> (i % 64) & 1) [[unlikely]] {
      out = append_value_line_reference(out, values[i]);
      continue;
    }
    const std::uint32_t layout = parts.layout[i];
    const __m128i source =
        _mm_set_epi64x(static_cast<long long>(exponent_words[static_cast<unsigned>(parts.exponent[i] + 64)]),
                       static_cast<long long>(parts.text[i]));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(orders[layout]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(source, order));
    out += lengths[layout];
  }
  return out;
}

}  // namespace
}  // namespace wgrib::detail
