// The F8.D row loop with AVX-512: eight fields at a time, in the eight 64-bit lanes of a register.
#include "base/vector_unit.h"
#include "output/decimal8_row.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX-512 shift and multiply wrappers pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>

namespace quillmere::output::detail {
namespace {

// The vector operations decimal8_lanes.h is written with (see decimal8_row_avx2.cpp).
struct Lanes {
  // Eight floats fill a __m256, their doubles a __m512d, and eight 8-byte fields the 64 bytes that
  // store writes.
  static constexpr std::size_t kCount = 8;
  using Floats = __m256;
  using Doubles = __m512d;
  using Vector = __m512i;
  using Mask = __mmask8;

  QUILLMERE_AVX512 static Floats load(const float* p) { return _mm256_loadu_ps(p); }
  QUILLMERE_AVX512 static void store(char* p, Vector v) { _mm512_storeu_si512(p, v); }
  QUILLMERE_AVX512 static Doubles magnitudes_times(Floats v, double scale) {
    // abs_pd clears each sign bit, leaving |v| before the scaling.
    return _mm512_mul_pd(_mm512_abs_pd(_mm512_cvtps_pd(v)), _mm512_set1_pd(scale));
  }
  QUILLMERE_AVX512 static bool all_below(Doubles d, double limit) {
    // The ordered compare leaves a 0 bit for NaN, so 0xFF means all eight lanes are below.
    return _mm512_cmp_pd_mask(d, _mm512_set1_pd(limit), _CMP_LT_OQ) == 0xFF;
  }
  QUILLMERE_AVX512 static Vector rounded(Doubles d) {
    // The eight truncated 32-bit results are zero-extended into 64-bit lanes for multiply32, which
    // reads only their low halves.
    return _mm512_cvtepu32_epi64(_mm512_cvttpd_epi32(_mm512_add_pd(d, _mm512_set1_pd(0.5))));
  }
  // Bit k of the movemask is the sign of float k, the bit of lane k in a __mmask8; -0.0 sets it
  // too, and decimal8_lanes.h clears it where m is zero.
  QUILLMERE_AVX512 static Mask negative(Floats v) { return static_cast<Mask>(_mm256_movemask_ps(v)); }

  QUILLMERE_AVX512 static Vector zero() { return _mm512_setzero_si512(); }
  QUILLMERE_AVX512 static Vector set64(std::uint64_t x) { return _mm512_set1_epi64(static_cast<long long>(x)); }
  QUILLMERE_AVX512 static Vector set32(int x) { return _mm512_set1_epi32(x); }
  QUILLMERE_AVX512 static Vector set16(short x) { return _mm512_set1_epi16(x); }
  QUILLMERE_AVX512 static Vector set8(char x) { return _mm512_set1_epi8(x); }
  template <typename... Bytes>
  QUILLMERE_AVX512 static Vector broadcast16(Bytes... b) {
    // Copies the 16 order bytes to all four 128-bit blocks, since the byte shuffle reads within
    // each block: lane 2k uses bytes 0 to 7, lane 2k+1 bytes 8 to 15.
    return _mm512_broadcast_i32x4(_mm_setr_epi8(b...));
  }

  QUILLMERE_AVX512 static Vector multiply32(Vector a, Vector b) { return _mm512_mul_epu32(a, b); }
  // Used with 5243 and 6554 as reciprocals of 100 and 10: 67 * 6554 >> 16 is 6.
  QUILLMERE_AVX512 static Vector multiply_high16(Vector a, Vector b) { return _mm512_mulhi_epu16(a, b); }
  QUILLMERE_AVX512 static Vector multiply_low16(Vector a, Vector b) { return _mm512_mullo_epi16(a, b); }
  QUILLMERE_AVX512 static Vector subtract64(Vector a, Vector b) { return _mm512_sub_epi64(a, b); }
  QUILLMERE_AVX512 static Vector subtract32(Vector a, Vector b) { return _mm512_sub_epi32(a, b); }
  QUILLMERE_AVX512 static Vector subtract16(Vector a, Vector b) { return _mm512_sub_epi16(a, b); }
  QUILLMERE_AVX512 static Vector add8(Vector a, Vector b) { return _mm512_add_epi8(a, b); }
  QUILLMERE_AVX512 static Vector shift_right64(Vector a, int n) { return _mm512_srli_epi64(a, n); }
  QUILLMERE_AVX512 static Vector shift_left64(Vector a, int n) { return _mm512_slli_epi64(a, n); }
  QUILLMERE_AVX512 static Vector shift_right32(Vector a, int n) { return _mm512_srli_epi32(a, n); }
  QUILLMERE_AVX512 static Vector shift_left32(Vector a, int n) { return _mm512_slli_epi32(a, n); }
  QUILLMERE_AVX512 static Vector shift_left16(Vector a, int n) { return _mm512_slli_epi16(a, n); }
  QUILLMERE_AVX512 static Vector shuffle8(Vector a, Vector order) { return _mm512_shuffle_epi8(a, order); }
  // The compare gives a 64-bit mask; movm_epi8 expands each bit into a 0xFF or 0x00 byte, the byte
  // mask the caller negates and ANDs.
  QUILLMERE_AVX512 static Vector equal8(Vector a, Vector b) { return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b)); }
  QUILLMERE_AVX512 static Mask equal64(Vector a, Vector b) { return _mm512_cmpeq_epi64_mask(a, b); }

  // The bit operators promote to int, so the result is cast back to eight bits.
  QUILLMERE_AVX512 static Mask and_not(Mask a, Mask b) { return static_cast<Mask>(a & ~b); }
  QUILLMERE_AVX512 static bool none(Mask a, Mask b) { return (a & b) == 0; }
  // Lanes whose bit in m is clear keep v, the source operand.
  QUILLMERE_AVX512 static Vector xor_where(Vector v, Mask m, Vector x) { return _mm512_mask_xor_epi64(v, m, v, x); }
};

}  // namespace
}  // namespace quillmere::output::detail

#define QUILLMERE_LANES_TARGET QUILLMERE_AVX512
#include "output/decimal8_lanes.h"

namespace quillmere::output::detail {

char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count) {
  return lanes_decimal8_row(out, decimals, values, count);
}

}  // namespace quillmere::output::detail

#else

namespace quillmere::output::detail {

// Without the x86 loops the name still exists and gives the portable loop's bytes.
char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count) {
  return put_decimal8_row_portable(out, decimals, values, count);
}

}  // namespace quillmere::output::detail

#endif
