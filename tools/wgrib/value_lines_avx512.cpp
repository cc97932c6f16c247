// The value-line loop with AVX-512: the six digits of 16 values at a time, by the same
// arithmetic as six_significant_digits, so that every line is the scalar fast path's line
// or, where that declines, the library's. The decimal exponent is settled before the one
// multiplication (a magnitude at or above its binade's threshold takes the next one), the
// multiplication and the rounding run on two vectors of 8 doubles, and everything after
// on the 16 digit counts at once.
#include "base/vector_unit.h"
#include "wgrib/value_lines.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX-512 wrappers (shifts, gathers, conversions) pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "wgrib/six_digits.h"

#define QUILLMERE_LANES_TARGET QUILLMERE_AVX512
#include "wgrib/value_lines_pack.h"

namespace wgrib::detail {
namespace {

// For the characters of 8 values: byte k of value j's word comes from byte kCharacterOrder[8j + k]
// of the hundreds and tens (0..63) or of the units (64..127), lane j of each; bytes 6 and 7
// from a zero byte, for ".0" to be put in.
constexpr auto kCharacterOrder = [] {
  std::array<std::uint8_t, 64> order{};
  for (int j = 0; j < 8; ++j) {
    const int lane = 4 * j;
    const int word[8] = {lane, lane + 1, 64 + lane, lane + 2, lane + 3, 64 + lane + 2, 64 + lane + 1, 64 + lane + 1};
    for (int k = 0; k < 8; ++k) order[static_cast<std::size_t>(8 * j + k)] = static_cast<std::uint8_t>(word[k]);
  }
  return order;
}();

struct Rounded {
  __m256i whole;      // the six digits, or 1000000 when the rounding carried
  __mmask8 near_tie;  // lanes too close to a rounding boundary to be sure of
};

// Eight magnitudes scaled to six integer digits at decimal exponent e and rounded to nearest.
QUILLMERE_AVX512 inline Rounded round_to_six_digits(__m256 magnitudes, __m256i e) {
  // Lanes that are not normal floats have any e: keep the index inside the table.
  const __m256i index = _mm256_min_epi32(
      _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(power_index_of_zero), e), _mm256_setzero_si256()),
      _mm256_set1_epi32(last_power_index));
  const __m512d x = _mm512_mul_pd(_mm512_cvtps_pd(magnitudes), _mm512_i32gather_pd(index, powers_of_ten, 8));
  const __m256i whole = _mm512_cvttpd_epu32(x);
  const __m512d from_half = _mm512_sub_pd(_mm512_sub_pd(x, _mm512_cvtepu32_pd(whole)), _mm512_set1_pd(0.5));
  const __mmask8 near_tie = _mm512_cmp_pd_mask(_mm512_abs_pd(from_half), _mm512_set1_pd(tie_margin), _CMP_LT_OQ);
  const __mmask8 up = _mm512_cmp_pd_mask(from_half, _mm512_setzero_pd(), _CMP_GT_OQ);
  return {_mm256_mask_add_epi32(whole, up, whole, _mm256_set1_epi32(1)), near_tie};
}

// The parts of 16 values' lines into parts[first..first + 16); returns the lanes left to the library.
QUILLMERE_AVX512 inline std::uint32_t line_parts16(const float* values, const std::uint32_t* thresholds,
                                                   LineParts& parts, int first) {
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i bits = _mm512_loadu_si512(values);
  const __m512i magnitude = _mm512_and_si512(bits, _mm512_set1_epi32(0x7fffffff));
  const __m512i biased = _mm512_srli_epi32(magnitude, 23);
  const __mmask16 zero = _mm512_cmpeq_epi32_mask(magnitude, _mm512_setzero_si512());
  const __mmask16 negative = _mm512_movepi32_mask(bits);
  // Subnormals, infinities and NaN are the library's.
  const __mmask16 not_normal = (_mm512_cmpeq_epi32_mask(biased, _mm512_setzero_si512()) & ~zero) |
                               _mm512_cmpeq_epi32_mask(biased, _mm512_set1_epi32(255));
  // floor(log10(2^exponent)), and one more from the binade's threshold on.
  __m512i e = _mm512_srai_epi32(
      _mm512_mullo_epi32(_mm512_sub_epi32(biased, _mm512_set1_epi32(127)), _mm512_set1_epi32(78913)), 18);
  const __m512i threshold = _mm512_i32gather_epi32(biased, thresholds, 4);
  e = _mm512_mask_add_epi32(e, _mm512_cmpge_epu32_mask(magnitude, threshold), e, one);

  const __m512 floats = _mm512_castsi512_ps(magnitude);
  const Rounded low_half = round_to_six_digits(_mm512_castps512_ps256(floats), _mm512_castsi512_si256(e));
  const Rounded high_half = round_to_six_digits(_mm512_extractf32x8_ps(floats, 1), _mm512_extracti32x8_epi32(e, 1));
  __m512i whole = _mm512_inserti32x8(_mm512_castsi256_si512(low_half.whole), high_half.whole, 1);
  // Rounding up to 1000000 carries into the next exponent.
  const __mmask16 carry = _mm512_cmpeq_epi32_mask(whole, _mm512_set1_epi32(1000000));
  whole = _mm512_mask_mov_epi32(whole, carry, _mm512_set1_epi32(100000));
  e = _mm512_mask_add_epi32(e, carry, e, one);
  e = _mm512_mask_mov_epi32(e, zero, _mm512_setzero_si512());  // a zero is laid out as "0"
  // Lanes left to the library hold any number: keep the table lookups inside the table.
  whole = _mm512_min_epu32(whole, _mm512_set1_epi32(999999));

  // The digits as two numbers below 1000 (the first three and the last three digits), in
  // the two 16-bit halves of each lane. whole / 1000 in float is exact for every whole below
  // 10^6: whole is exact, and half a unit up keeps the quotient 0.0005 from an integer, far
  // beyond the two roundings.
  const __m512i high = _mm512_cvttps_epi32(
      _mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(whole), _mm512_set1_ps(0.5f)), _mm512_set1_ps(0.001f)));
  const __m512i low = _mm512_sub_epi32(whole, _mm512_mullo_epi32(high, _mm512_set1_epi32(1000)));
  const __m512i triples = _mm512_or_si512(high, _mm512_slli_epi32(low, 16));
  // Each triple's hundreds, tens and units: n / 100 is (n * 41) >> 12 for n < 1000, and
  // n / 10 is (n * 103) >> 10 for n < 100, all inside 16 bits.
  const __m512i hundreds = _mm512_srli_epi16(_mm512_mullo_epi16(triples, _mm512_set1_epi16(41)), 12);
  const __m512i below_100 = _mm512_sub_epi16(triples, _mm512_mullo_epi16(hundreds, _mm512_set1_epi16(100)));
  const __m512i tens = _mm512_srli_epi16(_mm512_mullo_epi16(below_100, _mm512_set1_epi16(103)), 10);
  const __m512i units = _mm512_sub_epi16(below_100, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10)));
  // Bytes of each lane: hundreds, tens of the first triple, then of the second; units of
  // the first triple, 0, units of the second, 0.
  const __m512i hundreds_tens = _mm512_or_si512(hundreds, _mm512_slli_epi16(tens, 8));
  // Each value's eight characters as one 64-bit word: its six digits, then ".0".
  const __m512i order_low = _mm512_loadu_si512(kCharacterOrder.data());
  const __m512i order_high = _mm512_add_epi8(order_low, _mm512_set1_epi8(32));
  const __m512i characters = _mm512_set1_epi64(0x302e303030303030);
  _mm512_storeu_si512(parts.text + first,
                      _mm512_or_si512(_mm512_permutex2var_epi8(hundreds_tens, order_low, units), characters));
  _mm512_storeu_si512(parts.text + first + 8,
                      _mm512_or_si512(_mm512_permutex2var_epi8(hundreds_tens, order_high, units), characters));

  // Trailing zeros of each triple, then of the six digits: the second triple's, and the
  // first's too when the second is 000.
  const __mmask32 no_units = _mm512_cmpeq_epi16_mask(units, _mm512_setzero_si512());
  const __mmask32 no_tens = no_units & _mm512_cmpeq_epi16_mask(tens, _mm512_setzero_si512());
  const __mmask32 no_hundreds = no_tens & _mm512_cmpeq_epi16_mask(hundreds, _mm512_setzero_si512());
  const __m512i one16 = _mm512_set1_epi16(1);
  const __m512i triple_zeros = _mm512_add_epi16(
      _mm512_add_epi16(_mm512_maskz_mov_epi16(no_units, one16), _mm512_maskz_mov_epi16(no_tens, one16)),
      _mm512_maskz_mov_epi16(no_hundreds, one16));
  const __m512i low_zeros = _mm512_srli_epi32(triple_zeros, 16);
  const __m512i zeros = _mm512_mask_add_epi32(low_zeros, _mm512_cmpeq_epi32_mask(low_zeros, _mm512_set1_epi32(3)),
                                              low_zeros, _mm512_and_si512(triple_zeros, _mm512_set1_epi32(0xffff)));
  const __m512i cls = _mm512_min_epu32(_mm512_add_epi32(e, _mm512_set1_epi32(4)), _mm512_set1_epi32(kExponentForm));
  // (negative * kLayoutClasses + class) * 7 + 6 - zeros
  __m512i layout =
      _mm512_sub_epi32(_mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(cls, 3), cls), _mm512_set1_epi32(6)), zeros);
  layout = _mm512_mask_add_epi32(layout, negative, layout, _mm512_set1_epi32(kLayoutClasses * 7));
  _mm512_storeu_si512(parts.exponent + first, e);
  _mm512_storeu_si512(parts.layout + first, layout);
  return static_cast<std::uint32_t>(not_normal) | low_half.near_tie |
         static_cast<std::uint32_t>(high_half.near_tie) << 8;
}

}  // namespace

QUILLMERE_AVX512 char* append_value_lines_avx512(char* out, std::span<const float> values) noexcept {
  const std::uint32_t* thresholds = next_exponent_thresholds();
  return append_in_blocks<16>(out, values,
                              [thresholds](const float* group, LineParts& parts, int first)
                                  QUILLMERE_LANES_TARGET { return line_parts16(group, thresholds, parts, first); });
}

}  // namespace wgrib::detail

#else

namespace wgrib::detail {
char* append_value_lines_avx512(char* out, std::span<const float> values) noexcept {
  return append_value_lines_portable(out, values);
}
}  // namespace wgrib::detail

#endif
