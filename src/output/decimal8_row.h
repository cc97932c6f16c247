#pragma once
// The loops behind put_decimal8_row, for the tests and benchmarks that compare them.

#include <cstddef>

namespace quillmere::output {

// put_decimal8 for each value in turn.
char* put_decimal8_row_portable(char* out, int decimals, const float* values, std::size_t count);

// The same bytes, four fields at a time with AVX2; values a group cannot take (more than 7
// digits, NaN, infinities, a minus sign with no room) go to put_decimal8 one by one, rows
// of other than 0 to 3 decimals to the portable loop. Only when avx2_usable().
char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count);

// The same bytes, eight fields at a time with AVX-512 (only when avx512_usable()).
char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count);

}  // namespace quillmere::output
