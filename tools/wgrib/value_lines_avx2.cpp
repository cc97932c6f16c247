// The value-line loop with AVX2: the six digits of 8 values at a time, in two vectors of
// 4 doubles, by the same arithmetic as six_significant_digits, so that every line is the
// scalar fast path's line or, where that declines, the library's. The decimal exponent is
// settled before the one multiplication: a magnitude at or above its binade's threshold
// takes the next one.
#include "base/vector_unit.h"
#include "wgrib/value_lines.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX2 gather wrapper pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "wgrib/six_digits.h"

#define QUILLMERE_LANES_TARGET QUILLMERE_AVX2
#include "wgrib/value_lines_pack.h"

namespace wgrib::detail {
namespace {

// magnitude * 10^(5 - e), e clamped into the table for lanes that are not normal floats.
QUILLMERE_AVX2 inline __m256d scaled(__m256d magnitude, __m128i e) {
  const __m128i index =
      _mm_min_epi32(_mm_max_epi32(_mm_sub_epi32(_mm_set1_epi32(power_index_of_zero), e), _mm_setzero_si128()),
                    _mm_set1_epi32(last_power_index));
  return _mm256_mul_pd(magnitude, _mm256_i32gather_pd(powers_of_ten, index, 8));
}

// 1 in the 32-bit lanes whose 64-bit lane of `mask` is set.
QUILLMERE_AVX2 inline __m128i ones_where(__m256d mask) {
  return _mm256_cvttpd_epi32(_mm256_and_pd(mask, _mm256_set1_pd(1.0)));
}

// The line parts of four magnitudes (`negative` is 1 in the lanes of negative values), stored
// from parts[first]; the lanes that lie too close to a rounding boundary are returned as bits.
QUILLMERE_AVX2 inline std::uint32_t six_digits4(__m128 magnitudes, __m128i e, __m128i zero, __m128i negative,
                                                LineParts& parts, int first) {
  const __m256d value = _mm256_cvtps_pd(magnitudes);
  const __m256d x = scaled(value, e);
  __m128i whole = _mm256_cvttpd_epi32(x);  // below 2^31 for every normal float's lane
  const __m256d from_half = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_cvtepi32_pd(whole)), _mm256_set1_pd(0.5));
  const __m256d magnitude_of = _mm256_andnot_pd(_mm256_set1_pd(-0.0), from_half);
  const auto near_tie = static_cast<std::uint32_t>(
      _mm256_movemask_pd(_mm256_cmp_pd(magnitude_of, _mm256_set1_pd(tie_margin), _CMP_LT_OQ)));
  whole = _mm_add_epi32(whole, ones_where(_mm256_cmp_pd(from_half, _mm256_setzero_pd(), _CMP_GT_OQ)));
  // Rounding up to 1000000 carries into the next exponent.
  const __m128i carry = _mm_cmpeq_epi32(whole, _mm_set1_epi32(1000000));
  whole = _mm_blendv_epi8(whole, _mm_set1_epi32(100000), carry);
  e = _mm_sub_epi32(e, carry);    // carry lanes are -1
  e = _mm_andnot_si128(zero, e);  // a zero is laid out as "0"
  // Lanes that are not normal floats (left to the library) hold any number: keep the table
  // lookups below inside the table.
  whole = _mm_min_epi32(_mm_max_epi32(whole, _mm_setzero_si128()), _mm_set1_epi32(999999));
  // The digits as two numbers below 1000, whose characters and trailing zeros are in the
  // table: whole / 1000 is exact in double, half a unit up keeping it clear of the boundary.
  const __m128i high = _mm256_cvttpd_epi32(
      _mm256_mul_pd(_mm256_add_pd(_mm256_cvtepi32_pd(whole), _mm256_set1_pd(0.5)), _mm256_set1_pd(0.001)));
  const __m128i low = _mm_sub_epi32(whole, _mm_mullo_epi32(high, _mm_set1_epi32(1000)));
  const auto* triples = reinterpret_cast<const int*>(digit_triples.data());
  const __m128i high_triple = _mm_i32gather_epi32(triples, high, 4);
  const __m128i low_triple = _mm_i32gather_epi32(triples, low, 4);
  const __m128i first_four =
      _mm_or_si128(_mm_and_si128(high_triple, _mm_set1_epi32(0xffffff)), _mm_slli_epi32(low_triple, 24));
  const __m128i last_four = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(low_triple, 8), _mm_set1_epi32(0xffff)),
                                         _mm_set1_epi32(0x302e0000));  // then ".0"
  const __m256i text =
      _mm256_or_si256(_mm256_cvtepu32_epi64(first_four), _mm256_slli_epi64(_mm256_cvtepu32_epi64(last_four), 32));
  // Trailing zeros: the low triple's, and the high triple's too when the low one is 000.
  const __m128i low_zeros = _mm_srli_epi32(low_triple, 24);
  const __m128i zeros = _mm_add_epi32(
      low_zeros, _mm_and_si128(_mm_cmpeq_epi32(low_zeros, _mm_set1_epi32(3)), _mm_srli_epi32(high_triple, 24)));
  const __m128i cls = _mm_min_epu32(_mm_add_epi32(e, _mm_set1_epi32(4)), _mm_set1_epi32(kExponentForm));
  const __m128i layout = _mm_sub_epi32(
      _mm_add_epi32(_mm_mullo_epi32(_mm_add_epi32(_mm_mullo_epi32(negative, _mm_set1_epi32(kLayoutClasses)), cls),
                                    _mm_set1_epi32(7)),
                    _mm_set1_epi32(6)),
      zeros);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(parts.text + first), text);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(parts.exponent + first), e);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(parts.layout + first), layout);
  return near_tie;
}

// The parts of 8 values' lines into parts[first..first + 8); returns the lanes left to the library.
QUILLMERE_AVX2 inline std::uint32_t line_parts8(const float* values, const std::uint32_t* thresholds, LineParts& parts,
                                                int first) {
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi32(0x7fffffff));
  const __m256i biased = _mm256_srli_epi32(magnitude, 23);
  const __m256i zero = _mm256_cmpeq_epi32(magnitude, _mm256_setzero_si256());
  // Subnormals, infinities and NaN are the library's.
  const __m256i not_normal =
      _mm256_or_si256(_mm256_andnot_si256(zero, _mm256_cmpeq_epi32(biased, _mm256_setzero_si256())),
                      _mm256_cmpeq_epi32(biased, _mm256_set1_epi32(255)));
  // floor(log10(2^exponent)): the decimal exponent or one less.
  __m256i e = _mm256_srai_epi32(
      _mm256_mullo_epi32(_mm256_sub_epi32(biased, _mm256_set1_epi32(127)), _mm256_set1_epi32(78913)), 18);
  // One more from the binade's threshold on ("never", all ones, made the largest signed
  // number: magnitudes are below it and the comparison is signed).
  const __m256i threshold = _mm256_min_epu32(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(thresholds), biased, 4), _mm256_set1_epi32(0x7fffffff));
  e = _mm256_sub_epi32(e, _mm256_andnot_si256(_mm256_cmpgt_epi32(threshold, magnitude), _mm256_set1_epi32(-1)));
  const __m256 floats = _mm256_castsi256_ps(magnitude);
  const __m256i negative = _mm256_srli_epi32(bits, 31);
  const std::uint32_t low_ties =
      six_digits4(_mm256_castps256_ps128(floats), _mm256_castsi256_si128(e), _mm256_castsi256_si128(zero),
                  _mm256_castsi256_si128(negative), parts, first);
  const std::uint32_t high_ties =
      six_digits4(_mm256_extractf128_ps(floats, 1), _mm256_extracti128_si256(e, 1), _mm256_extracti128_si256(zero, 1),
                  _mm256_extracti128_si256(negative, 1), parts, first + 4);
  return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(not_normal))) | low_ties | high_ties << 4;
}

}  // namespace

QUILLMERE_AVX2 char* append_value_lines_avx2(char* out, std::span<const float> values) noexcept {
  const std::uint32_t* thresholds = next_exponent_thresholds();
  return append_in_blocks<8>(out, values,
                             [thresholds](const float* group, LineParts& parts, int first)
                                 QUILLMERE_LANES_TARGET { return line_parts8(group, thresholds, parts, first); });
}

}  // namespace wgrib::detail

#else

namespace wgrib::detail {
char* append_value_lines_avx2(char* out, std::span<const float> values) noexcept {
  return append_value_lines_portable(out, values);
}
}  // namespace wgrib::detail

#endif
