#pragma once
// The loops behind put_decimal8_row, one for each vector unit, for the tests and benchmarks
// that compare them with the portable one.

#include <cstddef>

#include "base/vector_unit.h"

namespace quillmere::output::detail {

// put_decimal8 for each value in turn: the reference.
char* put_decimal8_row_portable(char* out, int decimals, const float* values, std::size_t count);

// The same bytes, four (AVX2) or eight (AVX-512) fields at a time; values a group cannot take
// (more than 7 digits, NaN, infinities, a minus sign with no room) go to put_decimal8 one by
// one, rows of other than 0 to 3 decimals to the portable loop. Only where processor_has()
// the unit.
char* put_decimal8_row_avx2(char* out, int decimals, const float* values, std::size_t count);
char* put_decimal8_row_avx512(char* out, int decimals, const float* values, std::size_t count);

using Decimal8RowLoop = char* (*)(char* out, int decimals, const float* values, std::size_t count);

// The loop of `unit`.
Decimal8RowLoop decimal8_row_loop(VectorUnit unit);

}  // namespace quillmere::output::detail
