#include "base/vector_unit.h"
#include "text/plain_real.h"
#include "text/plain_reals.h"

#if QUILLMERE_X86_LOOPS
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#endif

namespace quillmere::text::detail {

#if QUILLMERE_X86_LOOPS
namespace {

// For a record of `length` characters with its point at `point` (16: none), the byte shuffle
// that gathers its digit positions, point left out, at the right end of a 16-byte register;
// the bytes before them become zero (0x80 selects zero).
constexpr int kNoPoint = 16;
constexpr auto kGatherDigits = [] {
  std::array<std::array<std::uint8_t, 16>, 16 * 17> table{};
  for (int length = 0; length < 16; ++length) {
    for (int point = 0; point <= kNoPoint; ++point) {
      std::array<std::uint8_t, 16>& entry = table[static_cast<std::size_t>(length * 17 + point)];
      entry.fill(0x80);
      int to = 15;
      for (int from = length - 1; from >= 0; --from) {
        if (from != point) entry[static_cast<std::size_t>(to--)] = static_cast<std::uint8_t>(from);
      }
    }
  }
  return table;
}();

// What the 64 bytes at a record start hold, one bit a byte.
struct WindowBits {
  std::uint64_t line_ends;
  std::uint64_t digits;
  std::uint64_t points;
  std::uint64_t minus;
  std::uint64_t zeros;   // the digits 0
  std::uint64_t others;  // anything else: exponents, blanks, CR, signs...
};

QUILLMERE_AVX2 inline std::uint64_t bits_of(__m256i low_half, __m256i high_half) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low_half)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high_half))} << 32;
}

QUILLMERE_AVX2 inline std::uint64_t bytes_equal(__m256i low, __m256i high, char c) {
  const __m256i wanted = _mm256_set1_epi8(c);
  return bits_of(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
}

QUILLMERE_AVX2 inline WindowBits window_bits(const char* p) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i nine = _mm256_set1_epi8(9);
  const __m256i low_offsets = _mm256_sub_epi8(low, zero);
  const __m256i high_offsets = _mm256_sub_epi8(high, zero);
  WindowBits bits;
  bits.line_ends = bytes_equal(low, high, '\n');
  bits.points = bytes_equal(low, high, '.');
  bits.minus = bytes_equal(low, high, '-');
  bits.zeros = bytes_equal(low, high, '0');
  bits.digits = bits_of(_mm256_cmpeq_epi8(_mm256_min_epu8(low_offsets, nine), low_offsets),
                        _mm256_cmpeq_epi8(_mm256_min_epu8(high_offsets, nine), high_offsets));
  bits.others = ~(bits.line_ends | bits.points | bits.minus | bits.digits);
  return bits;
}

// Stores `count` zeros (1 to 32) from `out` on, nothing past them: whole registers, which may
// overlap, and no loop for the compiler to make a call of.
QUILLMERE_AVX2 inline void store_zeros(float* out, std::size_t count) {
  if (count >= 8) {
    const __m256 zeros = _mm256_setzero_ps();
    _mm256_storeu_ps(out, zeros);
    _mm256_storeu_ps(out + std::min<std::size_t>(8, count - 8), zeros);
    _mm256_storeu_ps(out + std::min<std::size_t>(16, count - 8), zeros);
    _mm256_storeu_ps(out + count - 8, zeros);
  } else if (count >= 4) {
    _mm_storeu_ps(out, _mm_setzero_ps());
    _mm_storeu_ps(out + count - 4, _mm_setzero_ps());
  } else {
    out[0] = 0.0f;
    out[count / 2] = 0.0f;
    out[count - 1] = 0.0f;
  }
}

// Where the records of a window have got to: the next one at p + start, the line ends of the
// records not yet taken, and the values stored.
struct WindowState {
  unsigned start = 0;
  std::uint64_t ends = 0;
  std::size_t n = 0;
};

// Takes the records of the window at `p` from `at.start` on, as far as the window loop can:
// each with bit operations and one short vector sum for its digits, and, when `kZeroRuns`,
// each run of records "0" (their first bytes in `zero_records`) at once. It stops at the
// first record it refuses, its line end left in `at.ends`. The windows without a record "0"
// take the loop without the check, which costs the others nothing.
template <bool kZeroRuns>
QUILLMERE_AVX2 inline void take_records(const char* p, const WindowBits& bits, std::uint64_t zero_records, float* out,
                                        std::size_t count, WindowState& at) {
  const __m128i zero = _mm_set1_epi8('0');
  unsigned start = at.start;
  std::uint64_t ends = at.ends;
  std::size_t n = at.n;
  while (ends != 0 && n < count) {
    if constexpr (kZeroRuns) {
      if (((zero_records >> start) & 1u) != 0) {
        // The records "0" that start every second byte from here.
        constexpr std::uint64_t kOddBytes = 0xAAAAAAAAAAAAAAAAu;
        const std::size_t run = std::min<std::size_t>(_tzcnt_u64(~(zero_records >> start | kOddBytes)) / 2, count - n);
        store_zeros(out + n, run);
        n += run;
        start += static_cast<unsigned>(2 * run);
        ends = start < 64 ? ends & (~std::uint64_t{0} << start) : 0;
        continue;
      }
    }
    const unsigned end = static_cast<unsigned>(_tzcnt_u64(ends));
    const std::uint64_t record = (std::uint64_t{1} << end) - (std::uint64_t{1} << start);
    const std::uint64_t point_bit = bits.points & record;
    const unsigned minus = static_cast<unsigned>(bits.minus >> start) & 1u;
    const unsigned first = start + minus;  // of the digits
    const unsigned length = end - first;
    // Up to 15 digits and one point, a digit at least.
    if (length > 15 || (point_bit & (point_bit - 1)) != 0 || (bits.digits & record) == 0) break;
    const unsigned point = point_bit != 0 ? static_cast<unsigned>(_tzcnt_u64(point_bit)) - first : kNoPoint;

    // The digits, point left out, gathered at the right end and summed in pairs, fours, eights.
    const __m128i text = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + first)), zero);
    const __m128i gather = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherDigits[length * 17 + point].data()));
    const __m128i pairs = _mm_maddubs_epi16(_mm_shuffle_epi8(text, gather), _mm_set1_epi16(0x010A));    // 10a + b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));                            // 100a + b
    const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4a + b
    const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    const std::uint64_t mantissa = (halves & 0xFFFFFFFFu) * 100000000u + (halves >> 32);
    const unsigned decimals = point_bit != 0 ? length - point - 1 : 0;
    if (mantissa >= (std::uint64_t{1} << 24) || decimals > 10) break;
    // Clinger's fast path, as scan_plain_real: both operands exact, one rounding.
    const float magnitude = static_cast<float>(mantissa) / kExactFloatPowers[decimals];
    out[n++] = minus != 0 ? -magnitude : magnitude;
    ends = _blsr_u64(ends);
    start = end + 1;
  }
  at = {start, ends, n};
}

}  // namespace

QUILLMERE_AVX2 const char* scan_plain_reals_avx2(const char* p, const char* limit, std::span<float> values,
                                                 std::size_t& i) {
  // The records are taken a window of 64 bytes at a time: one pass of vector compares
  // classifies every byte, so that each record of the window needs only bit operations to
  // be checked and one short vector sum for its digits. The inner loop makes no call, so its
  // constants and counters stay in registers.
  float* const out = values.data();
  const std::size_t count = values.size();
  std::size_t n = i;
  while (n < count && p != limit) {
    const WindowBits bits = window_bits(p);
    std::uint64_t ends = bits.line_ends;
    const auto room = static_cast<std::size_t>(limit - p);
    if (room < 64) ends &= (std::uint64_t{1} << room) - 1;
    // Records before the first byte of another kind, or of a minus not at a record start, are clean.
    const std::uint64_t starts = ends << 1 | 1;
    const std::uint64_t odd = bits.others | (bits.minus & ~starts);
    if (odd != 0) ends &= (odd & (0 - odd)) - 1;
    // Records "0": half the records of a precipitation dump, in runs as long as its dry regions.
    const std::uint64_t zero_records = bits.zeros & (ends >> 1) & starts;

    WindowState at{0, ends, n};
    if (zero_records == 0) {
      take_records<false>(p, bits, 0, out, count, at);
    } else {
      take_records<true>(p, bits, zero_records, out, count, at);
    }
    const unsigned start = at.start;
    ends = at.ends;
    n = at.n;
    p += start;
    // A record the window loop does not take (exponents, CR LF, many digits...), one it
    // cannot see whole, or one with no line end in the window (64 bytes or more): the scalar
    // path, which may refuse it too.
    if (ends != 0 || (odd != 0 && n < count) || start == 0) {
      if (n == count || p == limit) break;
      const char* const next = scan_plain_real(p, out[n]);
      if (next == nullptr) break;
      p = next;
      ++n;
    }
  }
  i = n;
  return p;
}

#else

const char* scan_plain_reals_avx2(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  return scan_plain_reals_portable(p, limit, values, i);
}

#endif

}  // namespace quillmere::text::detail
