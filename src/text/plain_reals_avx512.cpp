#include "base/vector_unit.h"
#include "text/plain_real.h"
#include "text/plain_reals.h"

#if QUILLMERE_X86_LOOPS
// GCC 12's AVX-512 shift and multiply wrappers pass an undefined vector it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#endif

namespace quillmere::text::detail {

#if QUILLMERE_X86_LOOPS
namespace {

// How to convert the records of one window of 64 bytes, all at once: a window's layout (where
// its line ends, points and minus signs are) repeats over and over in a dump, so the plan
// for a layout is worked out once, kept, and then costs a handful of vector instructions.
//
// Record k goes to byte lane k (8 bytes) of a vector: its digits, point and minus left out,
// right-aligned, so that two multiply-adds and one multiply give its mantissa, which is then
// converted as scan_plain_real does: one float division by an exact power of ten.
struct alignas(64) Plan {
  std::uint8_t from[64] = {};                          // for each byte of the lanes, the window byte it takes
  std::uint64_t lanes = 0;                             // the lane bytes that take a digit (the others are zero)
  std::uint64_t line_ends = 0, points = 0, minus = 0;  // the layout, within `bytes`
  std::uint8_t decimals[8] = {};                       // of each record
  std::uint8_t bytes = 0;                              // the window bytes the plan takes: its records and their LFs
  std::uint8_t records = 0;                            // 0: the first record does not fit a plan
  std::uint8_t negative = 0;                           // one bit a record
  bool built = false;
};

constexpr unsigned kPlanBits = 12;
struct PlanTable {
  Plan plans[1u << kPlanBits];
};

constexpr unsigned kLaneDigits = 8;  // mantissas below 10^8, checked against 2^24 when used

// Works out the plan for the records whose line ends are in `line_ends` (at most 8, all
// before any byte that is not a digit, point, minus or LF): as many of them, from the first,
// as have 1 to 8 digits, at most one point, at most 7 decimals and a minus only in front.
void build(Plan& plan, std::uint64_t line_ends, std::uint64_t points, std::uint64_t minus) {
  plan = Plan{};
  plan.line_ends = line_ends;
  plan.points = points;
  plan.minus = minus;
  plan.built = true;
  unsigned start = 0;
  unsigned k = 0;
  for (std::uint64_t ends = line_ends; ends != 0 && k < 8; ends &= ends - 1, ++k) {
    const auto end = static_cast<unsigned>(std::countr_zero(ends));
    const std::uint64_t record = ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{1} << start) - 1);
    const std::uint64_t point = points & record;
    const unsigned sign = static_cast<unsigned>(minus >> start) & 1u;
    if ((point & (point - 1)) != 0 || (minus & record & ~(std::uint64_t{1} << start)) != 0) break;
    unsigned digits[64];
    unsigned count = 0;
    for (unsigned b = start + sign; b < end; ++b) {
      if (((point >> b) & 1u) == 0) digits[count++] = b;
    }
    const unsigned decimals = point != 0 ? end - static_cast<unsigned>(std::countr_zero(point)) - 1 : 0;
    if (count == 0 || count > kLaneDigits || decimals > 7) break;
    for (unsigned j = 0; j < count; ++j) {
      const unsigned lane_byte = 8 * k + 8 - count + j;
      plan.from[lane_byte] = static_cast<std::uint8_t>(digits[j]);
      plan.lanes |= std::uint64_t{1} << lane_byte;
    }
    plan.decimals[k] = static_cast<std::uint8_t>(decimals);
    plan.negative |= static_cast<std::uint8_t>(sign << k);
    start = end + 1;
  }
  plan.records = static_cast<std::uint8_t>(k);
  plan.bytes = static_cast<std::uint8_t>(start);
}

PlanTable& plan_table() {
  // One table for each reading thread; kept from frame to frame.
  thread_local const std::unique_ptr<PlanTable> table = std::make_unique<PlanTable>();
  return *table;
}

// Converts the `records` records of a window by `plan` into out[0 .. records); false (nothing
// stored) when a mantissa of up to 8 digits is beyond the one-division path.
QUILLMERE_AVX512 inline bool convert(const Plan& plan, unsigned records, __m512i offsets, float* out) {
  const __m512i aligned = _mm512_maskz_permutexvar_epi8(plan.lanes, _mm512_load_si512(plan.from), offsets);
  const __m512i pairs = _mm512_maddubs_epi16(aligned, _mm512_set1_epi16(0x010A));  // 10a + b
  const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));   // 100a + b
  const __m512i mantissas =
      _mm512_add_epi64(_mm512_mul_epu32(fours, _mm512_set1_epi64(10000)), _mm512_srli_epi64(fours, 32));
  if (_mm512_cmpge_epu64_mask(mantissas, _mm512_set1_epi64(std::int64_t{1} << 24)) != 0) return false;
  const __m256 divisors =
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(kExactFloatPowers),  // 10^0 .. 10^7: a plan has at most 7 decimals
                               _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plan.decimals))));
  // Clinger's fast path, as scan_plain_real: both operands exact, one rounding.
  __m256 converted = _mm256_div_ps(_mm512_cvtepi64_ps(mantissas), divisors);
  converted = _mm256_mask_xor_ps(converted, plan.negative, converted, _mm256_set1_ps(-0.0f));
  _mm256_mask_storeu_ps(out, static_cast<__mmask8>((1u << records) - 1), converted);
  return true;
}

}  // namespace

QUILLMERE_AVX512 const char* scan_plain_reals_avx512(const char* p, const char* limit, std::span<float> values,
                                                     std::size_t& i) {
  PlanTable& table = plan_table();
  float* const out = values.data();
  const std::size_t count = values.size();
  std::size_t n = i;
  const __m512i zero = _mm512_set1_epi8('0');
  const __m512i nine = _mm512_set1_epi8(9);
  // Dumps whose layouts seldom repeat, or whose records seldom fit a plan (precipitation:
  // zeros among numbers of every length), would work out a plan or go the AVX2 way for many
  // windows: when more than one window in eight of the last 512 did, the rest goes the AVX2 way.
  constexpr unsigned kTrialWindows = 512;
  unsigned windows = 0;
  unsigned misses = 0;
  while (n < count && p != limit) {
    if (++windows == kTrialWindows) {
      if (misses * 8 > kTrialWindows) {
        p = scan_plain_reals_avx2(p, limit, values, n);
        break;
      }
      windows = 0;
      misses = 0;
    }
    const __m512i text = _mm512_loadu_si512(p);
    const auto room = static_cast<std::size_t>(limit - p);
    // A run of records "0" (a precipitation dump's dry regions) at least as long as a plan's
    // records is taken at once, as far as the bytes go on alternating 0 and LF before `limit`.
    const std::uint64_t zero_pairs =
        _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi16(static_cast<short>('0' | '\n' << 8)));
    const std::size_t run = std::min({static_cast<std::size_t>(_tzcnt_u64(~zero_pairs) / 2), room / 2, count - n});
    if (run >= 8) {
      const std::uint64_t lanes = (std::uint64_t{1} << run) - 1;
      _mm512_mask_storeu_ps(out + n, static_cast<__mmask16>(lanes), _mm512_setzero_ps());
      if (run > 16) _mm512_mask_storeu_ps(out + n + 16, static_cast<__mmask16>(lanes >> 16), _mm512_setzero_ps());
      n += run;
      p += 2 * run;
      continue;
    }
    const __m512i offsets = _mm512_sub_epi8(text, zero);
    std::uint64_t ends = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('\n'));
    const std::uint64_t digits = _mm512_cmple_epu8_mask(offsets, nine);
    const std::uint64_t points = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('.'));
    const std::uint64_t minus = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('-'));
    if (room < 64) ends &= (std::uint64_t{1} << room) - 1;
    // The records before the first byte of another kind, eight at most.
    const std::uint64_t others = ~(ends | digits | points | minus);
    if (others != 0) ends &= (others & (0 - others)) - 1;
    ends = _pdep_u64(0xFF, ends);  // the first eight

    if (ends != 0) {
      const std::uint64_t covered = ends | (std::bit_floor(ends) - 1);
      const std::uint64_t point_bits = points & covered;
      const std::uint64_t minus_bits = minus & covered;
      const std::uint64_t hash =
          ends * 0x9E3779B97F4A7C15u ^ point_bits * 0xC2B2AE3D27D4EB4Fu ^ minus_bits * 0x165667B19E3779F9u;
      Plan& plan = table.plans[hash >> (64 - kPlanBits)];
      if (!plan.built || plan.line_ends != ends || plan.points != point_bits || plan.minus != minus_bits) {
        build(plan, ends, point_bits, minus_bits);
        ++misses;
      }
      // When the plan takes every record of the window, where the next window starts follows
      // from the line ends alone, without waiting for the plan to be fetched.
      const auto records = static_cast<unsigned>(std::popcount(ends));
      if (plan.records == records && n + records <= count) {
        if (convert(plan, records, offsets, out + n)) {
          n += records;
          p += 64 - std::countl_zero(ends);
          continue;
        }
      } else if (plan.records != 0 && n + plan.records <= count) {
        if (convert(plan, plan.records, offsets, out + n)) {
          n += plan.records;
          p += plan.bytes;
          continue;
        }
      }
    }
    // A record no plan takes (exponents, CR LF, long or many-digit numbers...), or the end of
    // the values: one record the AVX2 way, which may refuse it too.
    ++misses;
    const char* const next = scan_plain_reals_avx2(p, limit, values.first(std::min(count, n + 8)), n);
    if (next == p) break;
    p = next;
  }
  i = n;
  return p;
}

#else

const char* scan_plain_reals_avx512(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  return scan_plain_reals_avx2(p, limit, values, i);
}

#endif

}  // namespace quillmere::text::detail
