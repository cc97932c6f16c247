/*
 * Picks the record loop for the vector unit found at run time: AVX-512 first, then AVX2, then the
 * portable loop.
 */
#include "run/plain_reals.h"

#include "output/vector_unit.h"
#include "run/free_form_reader.h"

namespace quillmere::run {

const char* scan_plain_reals_portable(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  while (i < values.size() && p != limit) {
    const char* const next = scan_plain_real(p, values[i]);
    // A null return leaves p on the record that was not converted.
    if (next == nullptr) break;
    p = next;
    ++i;
  }
  return p;
}

const char* scan_plain_reals(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  if (output::avx512_usable()) return scan_plain_reals_avx512(p, limit, values, i);
  if (output::avx2_usable()) return scan_plain_reals_avx2(p, limit, values, i);
  return scan_plain_reals_portable(p, limit, values, i);
}

}  // namespace quillmere::run
