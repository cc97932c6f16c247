// The second half of each vector unit's value-line loop, included by that unit's file
// with QUILLMERE_LANES_TARGET set to its target attribute: the lines of a group of values
// whose six digits and decimal exponents the vector half has worked out, each put
// together with one byte shuffle and stored whole, 16 bytes, at the end of the previous one.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "wgrib/line_layouts.h"
#include "wgrib/value_text.h"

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

// A unit's loop: the parts of the lines of whole groups of kGroup values, a block of them
// before any line is put together, by parts_of_group(first value, parts, index of the first
// in the block), which returns the group's fallback bits; the values after the last whole
// group one by one.
template <int kGroup, typename PartsOfGroup>
QUILLMERE_LANES_TARGET inline char* append_in_blocks(char* out, std::span<const float> values,
                                                     PartsOfGroup parts_of_group) noexcept {
  static_assert(LineParts::kCount % kGroup == 0 && 64 % kGroup == 0);
  alignas(64) LineParts parts;
  const float* p = values.data();
  std::size_t left = values.size();
  while (left >= kGroup) {
    const int block = static_cast<int>(std::min<std::size_t>(left / kGroup * kGroup, LineParts::kCount));
    for (std::uint64_t& bits : parts.fallback) bits = 0;
    for (int g = 0; g < block; g += kGroup) {
      parts.fallback[g / 64] |= std::uint64_t{parts_of_group(p + g, parts, g)} << (g % 64);
    }
    out = pack_lines(out, p, parts, block);
    p += block;
    left -= static_cast<std::size_t>(block);
  }
  for (; left > 0; --left) out = append_value_line(out, *p++);
  return out;
}

}  // namespace
}  // namespace wgrib::detail
