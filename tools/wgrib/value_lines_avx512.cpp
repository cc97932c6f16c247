// The value-line loop with AVX-512: the six digits of 16 values at a time, in two vectors
// of 8 doubles, by the same arithmetic as six_significant_digits, so that every line is the
// scalar fast path's line or, where that declines, the library's.
#include "base/vector_unit.h"
#include "value_lines.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX-512 wrappers (shifts, gathers, conversions) pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "six_digits.h"

#define QUILLMERE_LANES_TARGET QUILLMERE_AVX512
#include "value_lines_pack.h"

namespace wgrib::detail {
namespace {

constexpr int kPowerIndexOfZero = 5 - min_power;  // powers_of_ten[kPowerIndexOfZero - e] scales to 6 digits
constexpr int kLastPowerIndex = max_power - min_power;

// magnitude * 10^(5 - e), e clamped into the table for lanes that are not normal floats.
QUILLMERE_AVX512 inline __m512d scaled(__m512d magnitude, __m256i e) {
  const __m256i index = _mm256_min_epi32(
      _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(kPowerIndexOfZero), e), _mm256_setzero_si256()),
      _mm256_set1_epi32(kLastPowerIndex));
  return _mm512_mul_pd(magnitude, _mm512_i32gather_pd(index, powers_of_ten, 8));
}

// The line parts of eight magnitudes (`negative` is 1 in the lanes of negative values), stored
// from parts[first]; the lanes that lie too close to a rounding boundary are returned as a mask.
QUILLMERE_AVX512 inline __mmask8 six_digits8(__m256 magnitudes, __m256i e, __mmask8 zero, __m256i negative,
                                             LineParts& parts, int first) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m512d value = _mm512_cvtps_pd(magnitudes);
  __m512d x = scaled(value, e);
  e = _mm256_mask_add_epi32(e, _mm512_cmp_pd_mask(x, _mm512_set1_pd(1e6), _CMP_GE_OQ), e, one);
  e = _mm256_mask_sub_epi32(e, _mm512_cmp_pd_mask(x, _mm512_set1_pd(1e5), _CMP_LT_OQ), e, one);
  x = scaled(value, e);
  __m256i whole = _mm512_cvttpd_epu32(x);
  const __m512d from_half = _mm512_sub_pd(_mm512_sub_pd(x, _mm512_cvtepu32_pd(whole)), _mm512_set1_pd(0.5));
  const __mmask8 near_tie = _mm512_cmp_pd_mask(_mm512_abs_pd(from_half), _mm512_set1_pd(tie_margin), _CMP_LT_OQ);
  whole = _mm256_mask_add_epi32(whole, _mm512_cmp_pd_mask(from_half, _mm512_setzero_pd(), _CMP_GT_OQ), whole, one);
  // Rounding up to 1000000 carries into the next exponent.
  const __mmask8 carry = _mm256_cmpeq_epi32_mask(whole, _mm256_set1_epi32(1000000));
  whole = _mm256_mask_mov_epi32(whole, carry, _mm256_set1_epi32(100000));
  e = _mm256_mask_add_epi32(e, carry, e, one);
  e = _mm256_mask_mov_epi32(e, zero, _mm256_setzero_si256());  // a zero is laid out as "0"
  // Lanes that are not normal floats (left to the library) hold any number: keep the table
  // lookups below inside the table.
  whole = _mm256_min_epu32(whole, _mm256_set1_epi32(999999));
  // The digits as two numbers below 1000, whose characters and trailing zeros are in the
  // table: whole / 1000 is exact in double, half a unit up keeping it clear of the boundary.
  const __m256i high = _mm512_cvttpd_epi32(
      _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepu32_pd(whole), _mm512_set1_pd(0.5)), _mm512_set1_pd(0.001)));
  const __m256i low = _mm256_sub_epi32(whole, _mm256_mullo_epi32(high, _mm256_set1_epi32(1000)));
  const auto* triples = reinterpret_cast<const int*>(digit_triples.data());
  const __m256i high_triple = _mm256_i32gather_epi32(triples, high, 4);
  const __m256i low_triple = _mm256_i32gather_epi32(triples, low, 4);
  const __m256i mask24 = _mm256_set1_epi32(0xffffff);
  const __m256i first_four = _mm256_or_si256(_mm256_and_si256(high_triple, mask24), _mm256_slli_epi32(low_triple, 24));
  const __m256i last_four =
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(low_triple, 8), _mm256_set1_epi32(0xffff)),
                      _mm256_set1_epi32(0x302e0000));  // then ".0"
  const __m512i text =
      _mm512_or_si512(_mm512_cvtepu32_epi64(first_four), _mm512_slli_epi64(_mm512_cvtepu32_epi64(last_four), 32));
  // Trailing zeros: the low triple's, and the high triple's too when the low one is 000.
  const __m256i low_zeros = _mm256_srli_epi32(low_triple, 24);
  const __m256i zeros = _mm256_mask_add_epi32(low_zeros, _mm256_cmpeq_epi32_mask(low_zeros, _mm256_set1_epi32(3)),
                                              low_zeros, _mm256_srli_epi32(high_triple, 24));
  const __m256i cls = _mm256_min_epu32(_mm256_add_epi32(e, _mm256_set1_epi32(4)), _mm256_set1_epi32(kExponentForm));
  const __m256i layout = _mm256_sub_epi32(
      _mm256_add_epi32(
          _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(negative, _mm256_set1_epi32(kLayoutClasses)), cls),
                             _mm256_set1_epi32(7)),
          _mm256_set1_epi32(6)),
      zeros);
  _mm512_storeu_si512(parts.text + first, text);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(parts.exponent + first), e);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(parts.layout + first), layout);
  return near_tie;
}

}  // namespace

QUILLMERE_AVX512 char* append_value_lines_avx512(char* out, std::span<const float> values) noexcept {
  constexpr int kGroup = 16;
  alignas(64) LineParts parts;
  const float* p = values.data();
  std::size_t left = values.size();
  while (left >= kGroup) {
    const int block = static_cast<int>(std::min<std::size_t>(left / kGroup * kGroup, LineParts::kCount));
    for (std::uint64_t& bits : parts.fallback) bits = 0;
    for (int g = 0; g < block; g += kGroup) {
      const __m512i bits = _mm512_loadu_si512(p + g);
      const __m512i magnitude = _mm512_and_si512(bits, _mm512_set1_epi32(0x7fffffff));
      const __m512i biased = _mm512_srli_epi32(magnitude, 23);
      const __mmask16 zero = _mm512_cmpeq_epi32_mask(magnitude, _mm512_setzero_si512());
      // Subnormals, infinities and NaN are the library's.
      const __mmask16 not_normal = (_mm512_cmpeq_epi32_mask(biased, _mm512_setzero_si512()) & ~zero) |
                                   _mm512_cmpeq_epi32_mask(biased, _mm512_set1_epi32(255));
      // floor(log10(2^exponent)): the decimal exponent or one less.
      const __m512i e = _mm512_srai_epi32(
          _mm512_mullo_epi32(_mm512_sub_epi32(biased, _mm512_set1_epi32(127)), _mm512_set1_epi32(78913)), 18);
      const __m512 floats = _mm512_castsi512_ps(magnitude);
      const __m512i negative = _mm512_srli_epi32(bits, 31);
      const __mmask8 low_ties = six_digits8(_mm512_castps512_ps256(floats), _mm512_castsi512_si256(e),
                                            static_cast<__mmask8>(zero), _mm512_castsi512_si256(negative), parts, g);
      const __mmask8 high_ties =
          six_digits8(_mm512_extractf32x8_ps(floats, 1), _mm512_extracti32x8_epi32(e, 1),
                      static_cast<__mmask8>(zero >> 8), _mm512_extracti32x8_epi32(negative, 1), parts, g + 8);
      const std::uint32_t fallback = not_normal | low_ties | static_cast<std::uint32_t>(high_ties) << 8;
      parts.fallback[g / 64] |= std::uint64_t{fallback} << (g % 64);
    }
    out = pack_lines(out, p, parts, block);
    p += block;
    left -= static_cast<std::size_t>(block);
  }
  for (; left > 0; --left) out = append_value_line(out, *p++);
  return out;
}

}  // namespace wgrib::detail

#else

namespace wgrib::detail {
char* append_value_lines_avx512(char* out, std::span<const float> values) noexcept {
  return append_value_lines_portable(out, values);
}
}  // namespace wgrib::detail

#endif
