#include "base/vector_unit.h"
#include "output/decimal8_row.h"
#include "output/formatters.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX-512 shift and multiply wrappers pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>
#endif

namespace quillmere::output::detail {

#if QUILLMERE_X86_LOOPS
namespace {

// Eight F8.D fields from eight floats, one in each 64-bit lane: the AVX2 loop's steps on
// twice the width (see decimal8_row_avx2.cpp); `ok` is false when one of them must be laid
// out by put_decimal8 instead.
template <int D>
QUILLMERE_AVX512 inline __m512i eight_fields(const float* values, bool& ok) {
  constexpr double kScale = D == 0 ? 1.0 : D == 1 ? 10.0 : D == 2 ? 100.0 : 1000.0;
  const __m256 v = _mm256_loadu_ps(values);
  const __m512d scaled = _mm512_mul_pd(_mm512_abs_pd(_mm512_cvtps_pd(v)), _mm512_set1_pd(kScale));
  ok = _mm512_cmp_pd_mask(scaled, _mm512_set1_pd(9999999.5), _CMP_LT_OQ) == 0xFF;
  const __m512i m = _mm512_cvtepu32_epi64(_mm512_cvttpd_epi32(_mm512_add_pd(scaled, _mm512_set1_pd(0.5))));

  const __m512i high = _mm512_srli_epi64(_mm512_mul_epu32(m, _mm512_set1_epi64(3518437209)), 45);  // m / 10000
  const __m512i low = _mm512_sub_epi64(m, _mm512_mul_epu32(high, _mm512_set1_epi64(10000)));
  const __m512i fours = _mm512_or_si512(high, _mm512_slli_epi64(low, 32));
  const __m512i hundreds = _mm512_srli_epi32(_mm512_mulhi_epu16(fours, _mm512_set1_epi32(5243)), 3);
  const __m512i below_hundred = _mm512_sub_epi32(fours, _mm512_mullo_epi16(hundreds, _mm512_set1_epi32(100)));
  const __m512i twos = _mm512_or_si512(hundreds, _mm512_slli_epi32(below_hundred, 16));
  const __m512i tens = _mm512_mulhi_epu16(twos, _mm512_set1_epi16(6554));
  const __m512i ones = _mm512_sub_epi16(twos, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10)));
  const __m512i digits = _mm512_add_epi8(_mm512_or_si512(tens, _mm512_slli_epi16(ones, 8)), _mm512_set1_epi8('0'));

  constexpr char kPoint = static_cast<char>(0x80);
  const auto at = [](int j) { return static_cast<char>(j < 7 - D ? j + 1 : j == 7 - D ? kPoint : j); };
  const __m512i order =
      _mm512_broadcast_i32x4(_mm_setr_epi8(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(0) + 8, at(1) + 8,
                                           at(2) + 8, at(3) + 8, at(4) + 8, at(5) + 8, at(6) + 8, at(7) + 8));
  __m512i field = _mm512_or_si512(_mm512_shuffle_epi8(digits, order),
                                  _mm512_set1_epi64(static_cast<long long>(std::uint64_t{'.'} << (8 * (7 - D)))));

  constexpr std::uint64_t kWhole = (std::uint64_t{1} << (8 * (6 - D))) - 1;
  const __m512i nonzero =
      _mm512_or_si512(_mm512_andnot_si512(_mm512_movm_epi8(_mm512_cmpeq_epi8_mask(field, _mm512_set1_epi8('0'))),
                                          _mm512_set1_epi64(static_cast<long long>(kWhole))),
                      _mm512_set1_epi64(static_cast<long long>(std::uint64_t{1} << (8 * (6 - D)))));
  const __m512i lowest = _mm512_and_si512(nonzero, _mm512_sub_epi64(_mm512_setzero_si512(), nonzero));
  const __m512i blanks = _mm512_sub_epi64(lowest, _mm512_set1_epi64(1));
  field = _mm512_or_si512(_mm512_andnot_si512(blanks, field), _mm512_and_si512(blanks, _mm512_set1_epi8(' ')));

  const auto negative = static_cast<__mmask8>(_mm256_movemask_ps(v));
  const __mmask8 minus = negative & static_cast<__mmask8>(~_mm512_cmpeq_epi64_mask(m, _mm512_setzero_si512()));
  ok = ok && (minus & _mm512_cmpeq_epi64_mask(blanks, _mm512_setzero_si512())) == 0;
  const __m512i last_blank = _mm512_xor_si512(blanks, _mm512_srli_epi64(blanks, 8));
  return _mm512_mask_xor_epi64(field, minus, field, _mm512_and_si512(last_blank, _mm512_set1_epi8(' ' ^ '-')));
}

template <int D>
QUILLMERE_AVX512 char* row_avx512(char* out, const float* values, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    bool ok;
    const __m512i fields = eight_fields<D>(values + i, ok);
    if (ok) {
      _mm512_storeu_si512(out, fields);
      out += 64;
    } else {
      for (std::size_t k = i; k < i + 8; ++k) out = put_decimal8(out, D, values[k]);
    }
  }
  for (; i < count; ++i) out = put_decimal8(out, D, values[i]);
  return out;
}

}  // namespace

char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count) {
  switch (decimals) {
    case 0: return row_avx512<0>(out, values, count);
    case 1: return row_avx512<1>(out, values, count);
    case 2: return row_avx512<2>(out, values, count);
    case 3: return row_avx512<3>(out, values, count);
    default: return put_decimal8_row_portable(out, decimals, values, count);
  }
}

#else

char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count) {
  return put_decimal8_row_portable(out, decimals, values, count);
}

#endif

}  // namespace quillmere::output::detail
