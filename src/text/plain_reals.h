#pragma once
// The loop at the heart of reading a frame: the dump's records of one plain number each,
// converted in place in the read buffer.

#include <cstddef>
#include <span>

#include "base/vector_unit.h"

namespace quillmere::text {

// Converts records from `p` on into values[i], values[i + 1], ... while they are plain numbers
// that scan_plain_real converts (the same values, bit for bit), until `values` is full or `p`
// reaches `limit`, the byte after a LF. Returns the first record not converted; `i` is advanced.
// The 64 bytes past `limit` must be readable (RecordSource::kReadAhead); their contents do not
// matter. Runs the loop of the process's vector unit.
const char* scan_plain_reals(const char* p, const char* limit, std::span<float> values, std::size_t& i);

namespace detail {

// The loops scan_plain_reals chooses from, all with its contract:
// - portable: record by record with scan_plain_real, the reference;
// - AVX2: classifies 64 bytes at a time, then takes each record of up to 15 characters
//   (digits, at most one point, a leading minus) with bit operations and one vector digit sum;
// - AVX-512: converts a window of up to 8 records at once by a plan worked out for the
//   window's layout and kept for the next windows of that layout.
// A vector loop may only run where processor_has() its unit.
using PlainRealsLoop = const char* (*)(const char* p, const char* limit, std::span<float> values, std::size_t& i);
const char* scan_plain_reals_portable(const char* p, const char* limit, std::span<float> values, std::size_t& i);
const char* scan_plain_reals_avx2(const char* p, const char* limit, std::span<float> values, std::size_t& i);
const char* scan_plain_reals_avx512(const char* p, const char* limit, std::span<float> values, std::size_t& i);

// The loop of `unit`.
PlainRealsLoop plain_reals_loop(VectorUnit unit);

}  // namespace detail
}  // namespace quillmere::text
