#include "base/vector_unit.h"
#include "output/decimal8_row.h"
#include "output/formatters.h"

#if QUILLMERE_X86_LOOPS
#include <immintrin.h>

#include <cstdint>
#endif

namespace quillmere::output::detail {

#if QUILLMERE_X86_LOOPS
namespace {

// Four F8.D fields from four floats, in the four 64-bit lanes of the result; `ok` is false
// when one of them must be laid out by put_decimal8 instead. The arithmetic is that of
// put_decimal8: |v| * 10^D exact in double, rounded half up by adding 0.5 and truncating.
template <int D>
QUILLMERE_AVX2 inline __m256i four_fields(const float* values, bool& ok) {
  constexpr double kScale = D == 0 ? 1.0 : D == 1 ? 10.0 : D == 2 ? 100.0 : 1000.0;
  const __m128 v = _mm_loadu_ps(values);
  const __m256d scaled =
      _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_cvtps_pd(v)), _mm256_set1_pd(kScale));
  // Seven digits at most; NaN fails the comparison too.
  ok = _mm256_movemask_pd(_mm256_cmp_pd(scaled, _mm256_set1_pd(9999999.5), _CMP_LT_OQ)) == 0xF;
  const __m256i m = _mm256_cvtepu32_epi64(_mm256_cvttpd_epi32(_mm256_add_pd(scaled, _mm256_set1_pd(0.5))));

  // m < 10^7 as eight digits: m / 10^4 in the low half of each lane, m % 10^4 in the high half,
  // each half split into hundreds and the rest, each of those into tens and ones.
  const __m256i high = _mm256_srli_epi64(_mm256_mul_epu32(m, _mm256_set1_epi64x(3518437209)), 45);  // m / 10000
  const __m256i low = _mm256_sub_epi64(m, _mm256_mul_epu32(high, _mm256_set1_epi64x(10000)));
  const __m256i fours = _mm256_or_si256(high, _mm256_slli_epi64(low, 32));
  const __m256i hundreds = _mm256_srli_epi32(_mm256_mulhi_epu16(fours, _mm256_set1_epi32(5243)), 3);  // x / 100
  const __m256i below_hundred = _mm256_sub_epi32(fours, _mm256_mullo_epi16(hundreds, _mm256_set1_epi32(100)));
  const __m256i twos = _mm256_or_si256(hundreds, _mm256_slli_epi32(below_hundred, 16));
  const __m256i tens = _mm256_mulhi_epu16(twos, _mm256_set1_epi16(6554));  // y / 10 for y < 100
  const __m256i ones = _mm256_sub_epi16(twos, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
  const __m256i digits = _mm256_add_epi8(_mm256_or_si256(tens, _mm256_slli_epi16(ones, 8)), _mm256_set1_epi8('0'));

  // Digits 1 .. 7-D, the point, the D decimals (digit 0 is the '0' of m < 10^7).
  constexpr char kPoint = static_cast<char>(0x80);  // shuffled in as zero, the point ORed in below
  const auto at = [](int j) { return static_cast<char>(j < 7 - D ? j + 1 : j == 7 - D ? kPoint : j); };
  const __m256i order =
      _mm256_setr_epi8(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7),  //
                       at(0) + 8, at(1) + 8, at(2) + 8, at(3) + 8, at(4) + 8, at(5) + 8, at(6) + 8, at(7) + 8, at(0),
                       at(1), at(2), at(3), at(4), at(5), at(6), at(7),  //
                       at(0) + 8, at(1) + 8, at(2) + 8, at(3) + 8, at(4) + 8, at(5) + 8, at(6) + 8, at(7) + 8);
  __m256i field = _mm256_or_si256(_mm256_shuffle_epi8(digits, order),
                                  _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{'.'} << (8 * (7 - D)))));

  // Leading zeros of the whole part become blanks, all but the one before the point: the
  // blanks are the bytes below the first non-zero byte, found as the lowest set bit.
  constexpr std::uint64_t kWhole = (std::uint64_t{1} << (8 * (6 - D))) - 1;  // bytes 0 .. 5-D
  const __m256i nonzero =
      _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(field, _mm256_set1_epi8('0')), _mm256_set1_epi64x(kWhole)),
                      _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{1} << (8 * (6 - D)))));
  const __m256i lowest = _mm256_and_si256(nonzero, _mm256_sub_epi64(_mm256_setzero_si256(), nonzero));
  const __m256i blanks = _mm256_sub_epi64(lowest, _mm256_set1_epi64x(1));
  field = _mm256_or_si256(_mm256_andnot_si256(blanks, field), _mm256_and_si256(blanks, _mm256_set1_epi8(' ')));

  // A minus sign in the last blank, for negative values that do not round to zero.
  const __m256i sign = _mm256_cvtepi32_epi64(_mm_srai_epi32(_mm_castps_si128(v), 31));
  const __m256i minus = _mm256_andnot_si256(_mm256_cmpeq_epi64(m, _mm256_setzero_si256()), sign);
  const __m256i last_blank = _mm256_xor_si256(blanks, _mm256_srli_epi64(blanks, 8));
  // A negative value with no blank left gets asterisks: the long way.
  ok = ok && _mm256_testz_si256(minus, _mm256_cmpeq_epi64(blanks, _mm256_setzero_si256()));
  return _mm256_xor_si256(field, _mm256_and_si256(_mm256_and_si256(last_blank, minus), _mm256_set1_epi8(' ' ^ '-')));
}

template <int D>
QUILLMERE_AVX2 char* row_avx2(char* out, const float* values, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    bool ok;
    const __m256i fields = four_fields<D>(values + i, ok);
    if (ok) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), fields);
      out += 32;
    } else {
      for (std::size_t k = i; k < i + 4; ++k) out = put_decimal8(out, D, values[k]);
    }
  }
  for (; i < count; ++i) out = put_decimal8(out, D, values[i]);
  return out;
}

}  // namespace

char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count) {
  switch (decimals) {
    case 0: return row_avx2<0>(out, values, count);
    case 1: return row_avx2<1>(out, values, count);
    case 2: return row_avx2<2>(out, values, count);
    case 3: return row_avx2<3>(out, values, count);
    default: return put_decimal8_row_portable(out, decimals, values, count);
  }
}

#else

char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count) {
  return put_decimal8_row_portable(out, decimals, values, count);
}

#endif

}  // namespace quillmere::output::detail
