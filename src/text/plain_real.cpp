#include "text/plain_real.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillmere::text {
namespace {

// Powers of ten exact in double, up to 10^22 (those exact in float: kExactFloatPowers).
constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest mantissa m with m * 5^e below 2^53, so that m * 10^e is exact in double.
constexpr std::uint64_t exact_in_double_limit(int e) {
  std::uint64_t five = 1;
  for (int i = 0; i < e; ++i) five *= 5;
  return ((std::uint64_t{1} << 53) - 1) / five;
}
constexpr auto kDoubleMantissaLimits = [] {
  std::array<std::uint64_t, 23> limits{};
  for (int e = 0; e <= 22; ++e) limits[static_cast<std::size_t>(e)] = exact_in_double_limit(e);
  return limits;
}();

inline unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); }

}  // namespace

const char* scan_plain_real(const char* p, float& value) {
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  const char* const first = p;
  std::uint64_t mantissa = 0;  // wraps past 19 digits, which are refused below
  for (unsigned d; (d = digit_value(*p)) < 10; ++p) mantissa = mantissa * 10 + d;
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t decimals = 0;
  if (*p == '.') {
    const char* const point = ++p;
    for (unsigned d; (d = digit_value(*p)) < 10; ++p) mantissa = mantissa * 10 + d;
    decimals = p - point;
    digits += decimals;
  }
  if (digits == 0 || digits > 19) return nullptr;
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negative_exponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* const exponent_first = p;
    for (unsigned d; (d = digit_value(*p)) < 10 && p - exponent_first < 4; ++p)
      exponent = exponent * 10 + static_cast<int>(d);
    if (p == exponent_first || digit_value(*p) < 10) return nullptr;
    if (negative_exponent) exponent = -exponent;
  }
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;

  const std::ptrdiff_t e = exponent - decimals;
  float magnitude;
  if (mantissa == 0) {
    magnitude = 0.0f;
  } else if (mantissa < (std::uint64_t{1} << 24) && e >= -10 && e <= 10) {
    // Clinger's fast path in float: both operands exact, one correctly rounded operation.
    const float m = static_cast<float>(mantissa);
    magnitude = e >= 0 ? m * kExactFloatPowers[e] : m / kExactFloatPowers[-e];
  } else if (e >= 0 && e <= 22 && mantissa <= kDoubleMantissaLimits[static_cast<std::size_t>(e)]) {
    // The product is exact in double (and far below the float range's end), so the
    // conversion to float is the only rounding.
    magnitude = static_cast<float>(static_cast<double>(mantissa) * kDoublePowers[e]);
  } else {
    return nullptr;
  }
  value = negative ? -magnitude : magnitude;
  return p + 1;
}

}  // namespace quillmere::text
