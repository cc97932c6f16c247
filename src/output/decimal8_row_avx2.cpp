// The F8.D row loop with AVX2: four fields at a time, in the four 64-bit lanes of a register.
#include "base/vector_unit.h"
#include "output/decimal8_row.h"

#if QUILLMERE_X86_LOOPS
#include <immintrin.h>

#include <cstdint>

namespace quillmere::output::detail {
namespace {

// The vector operations decimal8_lanes.h is written with.
struct Lanes {
  // Four floats fill the __m128 that load reads and, as doubles, the __m256d; four 8-byte fields
  // fill the 32 bytes that store writes.
  static constexpr std::size_t kCount = 4;
  using Floats = __m128;
  using Doubles = __m256d;
  using Vector = __m256i;
  using Mask = __m256i;  // all-ones lanes

  QUILLMERE_AVX2 static Floats load(const float* p) { return _mm_loadu_ps(p); }
  QUILLMERE_AVX2 static void store(char* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  QUILLMERE_AVX2 static Doubles magnitudes_times(Floats v, double scale) {
    // The andnot with -0.0 clears the sign bit of each double, leaving |v|.
    return _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_cvtps_pd(v)), _mm256_set1_pd(scale));
  }
  QUILLMERE_AVX2 static bool all_below(Doubles d, double limit) {
    // The ordered compare is false for NaN, so one NaN lane keeps the movemask below 0xF.
    return _mm256_movemask_pd(_mm256_cmp_pd(d, _mm256_set1_pd(limit), _CMP_LT_OQ)) == 0xF;
  }
  // d + 0.5 truncated, for 0 <= d < 2^32.
  QUILLMERE_AVX2 static Vector rounded(Doubles d) {
    // Zero-extending the four 32-bit results puts m in the low half of each lane, where multiply32
    // reads; 2.5 with no decimals gives 3.0, truncated to 3.
    return _mm256_cvtepu32_epi64(_mm256_cvttpd_epi32(_mm256_add_pd(d, _mm256_set1_pd(0.5))));
  }
  QUILLMERE_AVX2 static Mask negative(Floats v) {
    // The arithmetic shift spreads each sign bit over its 32 bits and the sign extension over the
    // 64-bit lane, giving all-ones lanes for negative floats, -0.0 included.
    return _mm256_cvtepi32_epi64(_mm_srai_epi32(_mm_castps_si128(v), 31));
  }

  QUILLMERE_AVX2 static Vector zero() { return _mm256_setzero_si256(); }
  QUILLMERE_AVX2 static Vector set64(std::uint64_t x) { return _mm256_set1_epi64x(static_cast<long long>(x)); }
  QUILLMERE_AVX2 static Vector set32(int x) { return _mm256_set1_epi32(x); }
  QUILLMERE_AVX2 static Vector set16(short x) { return _mm256_set1_epi16(x); }
  QUILLMERE_AVX2 static Vector set8(char x) { return _mm256_set1_epi8(x); }
  template <typename... Bytes>
  QUILLMERE_AVX2 static Vector broadcast16(Bytes... b) {
    // The shuffle reads within each 128-bit half only, so both halves get the same 16 indices; the
    // caller offsets the second eight by 8 for the upper lane of each half.
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(b...));
  }

  // Multiplies the low 32 bits of each lane into a 64-bit product: 1234567 * 3518437209 >> 45
  // gives 123.
  QUILLMERE_AVX2 static Vector multiply32(Vector a, Vector b) { return _mm256_mul_epu32(a, b); }
  // The high 16 bits of unsigned 16-bit products: 4567 * 5243 >> 16 is 365, and >> 3 gives 45.
  QUILLMERE_AVX2 static Vector multiply_high16(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
  QUILLMERE_AVX2 static Vector multiply_low16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
  QUILLMERE_AVX2 static Vector subtract64(Vector a, Vector b) { return _mm256_sub_epi64(a, b); }
  QUILLMERE_AVX2 static Vector subtract32(Vector a, Vector b) { return _mm256_sub_epi32(a, b); }
  QUILLMERE_AVX2 static Vector subtract16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
  QUILLMERE_AVX2 static Vector add8(Vector a, Vector b) { return _mm256_add_epi8(a, b); }
  QUILLMERE_AVX2 static Vector shift_right64(Vector a, int n) { return _mm256_srli_epi64(a, n); }
  QUILLMERE_AVX2 static Vector shift_left64(Vector a, int n) { return _mm256_slli_epi64(a, n); }
  QUILLMERE_AVX2 static Vector shift_right32(Vector a, int n) { return _mm256_srli_epi32(a, n); }
  QUILLMERE_AVX2 static Vector shift_left32(Vector a, int n) { return _mm256_slli_epi32(a, n); }
  QUILLMERE_AVX2 static Vector shift_left16(Vector a, int n) { return _mm256_slli_epi16(a, n); }
  QUILLMERE_AVX2 static Vector shuffle8(Vector a, Vector order) { return _mm256_shuffle_epi8(a, order); }
  QUILLMERE_AVX2 static Vector equal8(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
  QUILLMERE_AVX2 static Mask equal64(Vector a, Vector b) { return _mm256_cmpeq_epi64(a, b); }

  // The intrinsic negates its first operand, hence b before a.
  QUILLMERE_AVX2 static Mask and_not(Mask a, Mask b) { return _mm256_andnot_si256(b, a); }
  // No lane in both.
  QUILLMERE_AVX2 static bool none(Mask a, Mask b) { return _mm256_testz_si256(a, b) != 0; }
  // v ^ x in the lanes of `m`.
  QUILLMERE_AVX2 static Vector xor_where(Vector v, Mask m, Vector x) {
    // Lanes of zero in m leave v as it is.
    return _mm256_xor_si256(v, _mm256_and_si256(x, m));
  }
};

}  // namespace
}  // namespace quillmere::output::detail

#define QUILLMERE_LANES_TARGET QUILLMERE_AVX2
#include "output/decimal8_lanes.h"

namespace quillmere::output::detail {

char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count) {
  return lanes_decimal8_row(out, decimals, values, count);
}

}  // namespace quillmere::output::detail

#else

namespace quillmere::output::detail {

// Builds without the x86 loops keep the name, giving the portable loop's bytes.
char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count) {
  return put_decimal8_row_portable(out, decimals, values, count);
}

}  // namespace quillmere::output::detail

#endif
