#include "text/plain_reals.h"

#include "text/plain_real.h"

namespace quillmere::text {
namespace detail {

const char* scan_plain_reals_portable(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  while (i < values.size() && p != limit) {
    const char* const next = scan_plain_real(p, values[i]);
    if (next == nullptr) break;
    p = next;
    ++i;
  }
  return p;
}

PlainRealsLoop plain_reals_loop(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::portable: return scan_plain_reals_portable;
    case VectorUnit::avx2: return scan_plain_reals_avx2;
    case VectorUnit::avx512: return scan_plain_reals_avx512;
  }
  return scan_plain_reals_portable;
}

}  // namespace detail

const char* scan_plain_reals(const char* p, const char* limit, std::span<float> values, std::size_t& i) {
  // The loop of the process's vector unit, looked up once.
  static const detail::PlainRealsLoop loop = detail::plain_reals_loop(vector_unit());
  return loop(p, limit, values, i);
}

}  // namespace quillmere::text
