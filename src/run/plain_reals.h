#pragma once
// The loop at the heart of reading a frame: the dump's records of one plain number each,
// converted in place in the read buffer.

#include <cstddef>
#include <span>

namespace quillmere::run {

// The powers of ten exact in float (5^10 < 2^24): a mantissa below 2^24 divided or multiplied
// by one of them is the correctly rounded value, the fast path of every record loop.
inline constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Converts records from `p` on into values[i], values[i + 1], ... while they are plain numbers
// that scan_plain_real converts (the same values, bit for bit), until `values` is full or `p`
// reaches `limit`, the byte after a LF. Returns the first record not converted; `i` is advanced.
// The 64 bytes past `limit` must be readable (RecordSource::kReadAhead); their contents do not matter.
const char* scan_plain_reals(const char* p, const char* limit, std::span<float> values, std::size_t& i);

// The loops scan_plain_reals chooses from: record by record with scan_plain_real; with AVX2,
// which classifies 64 bytes at a time and then takes each record of up to 15 characters
// (digits, at most one point, a leading minus) with bit operations and one vector digit sum
// (only when output::avx2_usable()).
const char* scan_plain_reals_portable(const char* p, const char* limit, std::span<float> values, std::size_t& i);
const char* scan_plain_reals_avx2(const char* p, const char* limit, std::span<float> values, std::size_t& i);
// And with AVX-512, which converts a window of up to 8 records at once by a plan worked out
// for the window's layout and kept for the next windows of that layout (only when
// output::avx512_usable()).
const char* scan_plain_reals_avx512(const char* p, const char* limit, std::span<float> values, std::size_t& i);

}  // namespace quillmere::run
