#pragma once
// The loop at the heart of reading a frame: the dump's records of one plain number each,
// converted in place in the read buffer.

#include <cstddef>
#include <span>

namespace quillmere::run {

// Converts records from `p` on into values[i], values[i + 1], ... while they are plain numbers
// that scan_plain_real converts (the same values, bit for bit), until `values` is full or `p`
// reaches `limit`, the byte after a LF. Returns the first record not converted; `i` is advanced.
// The 64 bytes past `limit` must be readable (RecordSource::kReadAhead); their contents do not matter.
const char* scan_plain_reals(const char* p, const char* limit, std::span<float> values, std::size_t& i);

// The two loops scan_plain_reals chooses from: record by record with scan_plain_real, and
// with AVX2, which takes a record of up to 15 characters, digits with at most one point and a
// leading minus, with a handful of vector instructions and no branch on its characters
// (only when output::avx2_usable()).
const char* scan_plain_reals_portable(const char* p, const char* limit, std::span<float> values, std::size_t& i);
const char* scan_plain_reals_avx2(const char* p, const char* limit, std::span<float> values, std::size_t& i);

}  // namespace quillmere::run
