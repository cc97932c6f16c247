#include "output/formatters.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/vector_unit.h"
#include "output/decimal8_row.h"

namespace quillmere::output {
namespace {

char* fill(char* out, int count, char c) {
  if (count > 0) std::memset(out, c, static_cast<std::size_t>(count));
  return out + (count > 0 ? count : 0);
}

// Right-aligns `len` bytes of `body` in `width` columns, or asterisks when too wide.
char* right_align(char* out, int width, const char* body, int len) {
  if (len > width) return fill(out, width, '*');
  out = fill(out, width - len, ' ');
  std::memcpy(out, body, static_cast<std::size_t>(len));
  return out + len;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t kIntPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

char* put_text(char* out, int width, std::string_view text) {
  if (static_cast<int>(text.size()) >= width) {
    std::memcpy(out, text.data(), static_cast<std::size_t>(width));
    return out + width;
  }
  return right_align(out, width, text.data(), static_cast<int>(text.size()));
}

char* put_integer(char* out, int width, std::int64_t value) {
  char body[24];
  auto [end, ec] = std::to_chars(body, body + sizeof body, value);
  (void)ec;
  return right_align(out, width, body, static_cast<int>(end - body));
}

char* put_zero_filled(char* out, int width, std::int64_t value) {
  char digits[24];
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  (void)ec;
  const int ndigits = static_cast<int>(end - digits);
  const int zeros = ndigits < width ? width - ndigits : 0;
  const int len = (value < 0 ? 1 : 0) + zeros + ndigits;
  if (len > width) return fill(out, width, '*');
  out = fill(out, width - len, ' ');
  if (value < 0) *out++ = '-';
  out = fill(out, zeros, '0');
  std::memcpy(out, digits, static_cast<std::size_t>(ndigits));
  return out + ndigits;
}

char* put_decimal(char* out, int width, int decimals, float value) {
  if (!std::isfinite(value)) return fill(out, width, '*');
  // A float has a 24-bit significand and 10^d = 2^d * 5^d with 5^9 < 2^21, so the product
  // below is exact in double: the rounding works on the float's exact value.
  const double scaled = std::round(std::fabs(static_cast<double>(value)) * kPowersOfTen[decimals]);
  if (scaled >= 1.8e19) return fill(out, width, '*');
  const auto magnitude = static_cast<std::uint64_t>(scaled);
  const std::uint64_t whole = magnitude / kIntPowersOfTen[decimals];
  const std::uint64_t fraction = magnitude % kIntPowersOfTen[decimals];

  char body[48];
  char* p = body;
  if (value < 0 && magnitude != 0) *p++ = '-';
  if (whole != 0) p = std::to_chars(p, body + sizeof body, whole).ptr;
  const int digits_before_point = static_cast<int>(p - body);
  *p++ = '.';
  p = put_zero_filled(p, decimals, static_cast<std::int64_t>(fraction));
  int len = static_cast<int>(p - body);
  if (whole == 0 && len < width) {
    // Room for the leading zero: insert it before the point.
    std::memmove(body + digits_before_point + 1, body + digits_before_point,
                 static_cast<std::size_t>(len - digits_before_point));
    body[digits_before_point] = '0';
    ++len;
  }
  return right_align(out, width, body, len);
}

namespace {

// "0000" to "9999" as four ASCII bytes each, the first digit in the lowest byte.
constexpr auto kFourDigits = [] {
  std::array<std::uint32_t, 10000> table{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    table[n] = (0x30u + n / 1000) | (0x30u + n / 100 % 10) << 8 | (0x30u + n / 10 % 10) << 16 | (0x30u + n % 10) << 24;
  }
  return table;
}();

// The eight decimal digits of n < 10^8 as ASCII, most significant first in memory (on a
// little-endian machine: in the lowest byte).
inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint32_t high = n / 10000;
  return kFourDigits[high] | static_cast<std::uint64_t>(kFourDigits[n - high * 10000]) << 32;
}

constexpr std::uint64_t low_bytes(int count) { return count >= 8 ? ~0ULL : (1ULL << (8 * count)) - 1; }

template <int D>
inline char* put_decimal8_fast(char* out, float value) {
  static_assert(D >= 0 && D <= 3);
  if constexpr (std::endian::native != std::endian::little) {
    return put_decimal(out, 8, D, value);
  } else {
    constexpr double scale = D == 0 ? 1.0 : D == 1 ? 10.0 : D == 2 ? 100.0 : 1000.0;
    // Exact: a float's 24-bit significand times 5^D stays within 31 bits.
    const double scaled = std::fabs(static_cast<double>(value)) * scale;
    // Seven digits at most (NaN fails the test too): the rest, asterisks included, the long way.
    if (!(scaled < 9999999.5)) return put_decimal(out, 8, D, value);
    // Exact too: scaled + 0.5 needs at most 32 significant bits, so the truncation rounds
    // the exact value half up, which is half away from zero for the magnitude.
    const auto magnitude = static_cast<std::uint32_t>(scaled + 0.5);
    const std::uint64_t s = eight_digits(magnitude);  // s[0] is '0': magnitude < 10^7
    // Whole digits s[1 .. 8-D) in columns 0 .. 7-D, the point, then the D decimals in place.
    std::uint64_t field = ((s >> 8) & low_bytes(7 - D)) | (std::uint64_t{'.'} << (8 * (7 - D)));
    if constexpr (D > 0) field |= s & ~low_bytes(8 - D);
    // Leading zeros of the whole part become blanks, all but the one before the point.
    const std::uint64_t nonzero = ((field ^ 0x3030303030303030ULL) & low_bytes(6 - D)) | (1ULL << (8 * (6 - D)));
    const int blanks = std::countr_zero(nonzero) / 8;
    const std::uint64_t blank_mask = low_bytes(blanks);
    field = (field & ~blank_mask) | (0x2020202020202020ULL & blank_mask);
    if (value < 0 && magnitude != 0) {
      if (blanks == 0) return fill(out, 8, '*');
      field ^= std::uint64_t{' ' ^ '-'} << (8 * (blanks - 1));
    }
    std::memcpy(out, &field, 8);
    return out + 8;
  }
}

template <int D>
char* put_decimal8_loop(char* out, const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out = put_decimal8_fast<D>(out, values[i]);
  return out;
}

}  // namespace

char* put_decimal8(char* out, int decimals, float value) {
  switch (decimals) {
    case 0: return put_decimal8_fast<0>(out, value);
    case 1: return put_decimal8_fast<1>(out, value);
    case 2: return put_decimal8_fast<2>(out, value);
    case 3: return put_decimal8_fast<3>(out, value);
    default: return put_decimal(out, 8, decimals, value);
  }
}

namespace detail {

char* put_decimal8_row_portable(char* out, int decimals, const float* values, std::size_t count) {
  switch (decimals) {
    case 0: return put_decimal8_loop<0>(out, values, count);
    case 1: return put_decimal8_loop<1>(out, values, count);
    case 2: return put_decimal8_loop<2>(out, values, count);
    case 3: return put_decimal8_loop<3>(out, values, count);
    default:
      for (std::size_t i = 0; i < count; ++i) out = put_decimal(out, 8, decimals, values[i]);
      return out;
  }
}

Decimal8RowLoop decimal8_row_loop(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::portable: return put_decimal8_row_portable;
    case VectorUnit::avx2: return put_decimal8_row_avx2;
    case VectorUnit::avx512: return put_decimal8_row_avx512;
  }
  return put_decimal8_row_portable;
}

}  // namespace detail

char* put_decimal8_row(char* out, int decimals, const float* values, std::size_t count) {
  // The loop of the process's vector unit, looked up once; the vector loops hand rows of
  // other numbers of decimals to the portable one themselves.
  static const detail::Decimal8RowLoop loop = detail::decimal8_row_loop(vector_unit());
  return loop(out, decimals, values, count);
}

char* put_skip(char* out, int count) { return fill(out, count, ' '); }

char* put_free_form_integer(char* out, std::int32_t value) { return put_integer(out, kFreeFormIntegerWidth, value); }

char* put_free_form_real(char* out, float value) {
  constexpr int width = kFreeFormRealWidth;
  if (value == 0.0f) return put_text(out, width, "0.0000000E+00");
  if (std::isnan(value)) return put_text(out, width, "NaN");
  if (std::isinf(value)) return put_text(out, width, value < 0 ? "-Infinity" : "Infinity");

  const float magnitude = std::fabs(value);
  // Seven significant digits, correctly rounded from the exact value: "d.dddddde+xx".
  char sci[32];
  const char* sci_end = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 6).ptr;
  int exponent = 0;
  std::from_chars(sci + 9 + (sci[9] == '+' ? 1 : 0), sci_end, exponent);

  char body[24];
  char* p = body;
  if (value < 0) *p++ = '-';
  if (exponent >= -1 && exponent <= 6) {
    // Decimal form: 7 significant digits, k = exponent + 1 of them before the point.
    const char digits[7] = {sci[0], sci[2], sci[3], sci[4], sci[5], sci[6], sci[7]};
    const int before = exponent + 1;
    if (before == 0) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(before));
    p += before;
    *p++ = '.';
    std::memcpy(p, digits + before, static_cast<std::size_t>(7 - before));
    p += 7 - before;
    out = right_align(out, 11, body, static_cast<int>(p - body));
    return fill(out, 4, ' ');
  }
  // Exponent form: eight significant digits, "d.dddddddE+xx".
  p = std::to_chars(p, body + sizeof body, magnitude, std::chars_format::scientific, 7).ptr;
  for (char* c = body; c != p; ++c) {
    if (*c == 'e') *c = 'E';
  }
  return right_align(out, width, body, static_cast<int>(p - body));
}

char* put_probe_value(char* out, float value) {
  if (std::isnan(value)) return put_text(out, kProbeWidth, "NaN");
  if (std::isinf(value)) return put_text(out, kProbeWidth, value < 0 ? "-Infinity" : "Infinity");
  if (value == 0.0f) return fill(put_decimal8(out, 2, 0.0f), 4, ' ');

  const float magnitude = std::fabs(value);
  // Three significant digits, correctly rounded: "d.dde+xx".
  char sci[32];
  const char* sci_end = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 2).ptr;
  int exponent = 0;
  std::from_chars(sci + 5 + (sci[5] == '+' ? 1 : 0), sci_end, exponent);
  if (exponent >= -1 && exponent <= 2) {
    // The decimals put the last shown digit where the third significant digit is.
    return fill(put_decimal8(out, 2 - exponent, value), 4, ' ');
  }
  char body[16];
  char* p = body;
  if (value < 0) *p++ = '-';
  *p++ = '0';
  *p++ = '.';
  *p++ = sci[0];
  *p++ = sci[2];
  *p++ = sci[3];
  *p++ = 'E';
  const int shown = exponent + 1;
  *p++ = shown < 0 ? '-' : '+';
  p = put_zero_filled(p, 2, shown < 0 ? -shown : shown);
  return right_align(out, kProbeWidth, body, static_cast<int>(p - body));
}

}  // namespace quillmere::output
