#include "wgrib/value_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "wgrib/line_layouts.h"
#include "wgrib/six_digits.h"
#include "wgrib/value_lines.h"

namespace wgrib {
namespace {

// The text is put together in a 64-bit word, first character in the low byte,
// and stored whole: assembling it in memory and reading it back stalls on
// store forwarding, which cost a third of the time.
static_assert(std::endian::native == std::endian::little,
              "the digit words below are laid out for a little-endian store");

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

using detail::digit_triples;

void store(char* out, std::uint64_t word) noexcept { std::memcpy(out, &word, 8); }

constexpr std::uint64_t zero_chars = 0x3030303030303030u;  // "00000000"

// Lays out `d` as "%g" does: plain notation for decimal exponents -4..5,
// otherwise d.ddddde+XX; trailing zeros of the fraction and a bare point
// dropped. Needs 15 bytes of room.
char* lay_out(char* out, SixDigits d) noexcept {
  // Six digit characters, then two '0' bytes.
  const std::uint32_t high = digit_triples[d.digits / 1000];
  const std::uint32_t low = digit_triples[d.digits % 1000];
  const std::uint64_t text = (high & 0xffffffu) | std::uint64_t{low & 0xffffffu} << 24 | (zero_chars << 48);
  // Digits up to the last nonzero one (the first digit never is zero).
  const int trailing_zeros =
      static_cast<int>(low >> 24) == 3 ? 3 + static_cast<int>(high >> 24) : static_cast<int>(low >> 24);
  const int significant = 6 - trailing_zeros;
  const int e = d.exponent;
  if (e >= 0 && e < 6) {
    store(out, text);
    const int whole = e + 1;
    if (significant <= whole) {
      return out + whole;
    }
    out[whole] = '.';
    store(out + whole + 1, text >> (8 * whole));
    return out + significant + 1;
  }
  if (e < 0 && e >= -4) {
    store(out, (zero_chars & ~std::uint64_t{0xff00}) | 0x2e00);  // "0.000000"
    out += 1 - e;                                                // past "0." and -e-1 zeros
    store(out, text);
    return out + significant;
  }
  store(out, (text & 0xff) | 0x2e00 | (text >> 8) << 16);  // "d.ddddd"
  out += significant == 1 ? 1 : significant + 1;
  const std::uint32_t magnitude = e < 0 ? static_cast<std::uint32_t>(-e) : static_cast<std::uint32_t>(e);
  out[0] = 'e';
  out[1] = e < 0 ? '-' : '+';
  std::memcpy(out + 2, digit_pairs + 2 * magnitude, 2);  // normal floats: e-38..e+38
  return out + 4;
}

// The fast line where six_significant_digits is sure of the digits, the
// library's everywhere else.
inline char* write_line(char* out, float value) noexcept {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitude_bits = bits & 0x7fffffffu;
  char* p = out;
  if (bits != magnitude_bits) {
    *p++ = '-';
  }
  if (magnitude_bits == 0) {  // most of a precipitation field
    p[0] = '0';
    p[1] = '\n';
    return p + 2;
  }
  if (const auto d = six_significant_digits(std::bit_cast<float>(magnitude_bits))) {
    p = lay_out(p, *d);
    *p = '\n';
    return p + 1;
  }
  return append_value_line_reference(out, value);
}

}  // namespace

char* append_value_line_reference(char* out, float value) noexcept {
  // to_chars with an explicit precision is defined to match printf's "%.*g"
  // for the same value, and converting the float to double (as printf's
  // varargs would) loses nothing, so this is the reference formatting.
  const auto result = std::to_chars(out, out + max_value_line - 1, value, std::chars_format::general, 6);
  *result.ptr = '\n';
  return result.ptr + 1;
}

char* append_value_line(char* out, float value) noexcept { return write_line(out, value); }

namespace detail {

char* append_value_lines_portable(char* out, std::span<const float> values) noexcept {
  // Each line's position depends on the length of the one before, and that
  // length on all of the arithmetic: formatting straight into `out` chains
  // every value behind the previous one. So a block of lines is formatted
  // into fixed slots first, independently of each other, and then packed
  // one after another, which only chains an addition.
  constexpr std::size_t block = 256;
  char slots[block][max_value_line];
  unsigned char lengths[block];
  while (!values.empty()) {
    const std::size_t count = std::min(block, values.size());
    for (std::size_t i = 0; i < count; ++i) {
      lengths[i] = static_cast<unsigned char>(write_line(slots[i], values[i]) - slots[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(out, slots[i], max_value_line);
      out += lengths[i];
    }
    values = values.subspan(count);
  }
  return out;
}

ValueLinesLoop value_lines_loop(quillmere::VectorUnit unit) {
  switch (unit) {
    case quillmere::VectorUnit::portable: return append_value_lines_portable;
    case quillmere::VectorUnit::avx2: return append_value_lines_avx2;
    case quillmere::VectorUnit::avx512: return append_value_lines_avx512;
  }
  return append_value_lines_portable;
}

}  // namespace detail

char* append_value_lines(char* out, std::span<const float> values) noexcept {
  // The loop of the process's vector unit, looked up once.
  static const detail::ValueLinesLoop loop = detail::value_lines_loop(quillmere::vector_unit());
  return loop(out, values);
}

}  // namespace wgrib
