#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wgrib {

// A positive number rounded to 6 significant decimal digits:
// digits * 10^(exponent - 5), with 100000 <= digits <= 999999.
struct SixDigits {
  std::uint32_t digits = 0;
  int exponent = 0;

  friend bool operator==(const SixDigits&, const SixDigits&) = default;
};

namespace detail {

// Correctly rounded doubles 10^k for k in [min_power, max_power]: enough for
// every normal float scaled to six integer digits.
inline constexpr int min_power = -34;
inline constexpr int max_power = 43;
inline constexpr double powers_of_ten[max_power - min_power + 1] = {
    1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
    1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,
    1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,
    1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,  1e42,  1e43};

// powers_of_ten[power_index_of_zero - e] is 10^(5 - e), which scales a value of decimal
// exponent e to six integer digits; last_power_index is the table's last index.
inline constexpr int power_index_of_zero = 5 - min_power;
inline constexpr int last_power_index = max_power - min_power;

inline double scaled(double magnitude, int decimal_exponent) noexcept {
  return magnitude * powers_of_ten[power_index_of_zero - decimal_exponent];
}

// How far the scaled value may be from the exact product. The float is exact
// in double; the power of ten and the product are each rounded once, so the
// relative error is below 2^-52 and, for a product under 2e6, the absolute
// error below 5e-10. Twice that leaves room for nothing to be overlooked.
inline constexpr double tie_margin = 1e-9;

// For each biased binary exponent b of a float: the bits of the smallest float of that binade
// whose scaled value at the first guess of the decimal exponent, ((b - 127) * 78913) >> 18,
// reaches 1e6, so that six_significant_digits takes the next exponent; all ones when none
// does. Comparing a magnitude's bits with it makes the same choice as the first
// multiplication, without it. Worked out once, by bisection over each binade.
inline const std::uint32_t* next_exponent_thresholds() noexcept {
  static const auto table = [] {
    std::array<std::uint32_t, 256> thresholds{};
    for (std::uint32_t biased = 0; biased < 256; ++biased) {
      thresholds[biased] = 0xffffffffu;
      if (biased == 0 || biased == 255) continue;  // not normal: the library's
      const int exponent = ((static_cast<int>(biased) - 127) * 78913) >> 18;
      const auto reaches = [&](std::uint32_t mantissa) {
        return scaled(std::bit_cast<float>(biased << 23 | mantissa), exponent) >= 1e6;
      };
      if (!reaches(0x7fffffu)) continue;
      std::uint32_t low = 0, high = 0x7fffffu;  // the first mantissa that reaches is in [low, high]
      while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (reaches(middle)) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      thresholds[biased] = biased << 23 | low;
    }
    return thresholds;
  }();
  return table.data();
}

}  // namespace detail

// The 6-significant-digit decimal that printf's "%g" prints for `magnitude`,
// rounded to nearest, worked out in double arithmetic. Returns nullopt when it
// cannot be sure: `magnitude` is not a positive normal float, or its scaled
// value lies so close to a rounding boundary (a tie, exact or nearly) that the
// arithmetic error could decide the direction. The caller then formats with
// the library, which rounds exact ties to even as printf does.
inline std::optional<SixDigits> six_significant_digits(float magnitude) noexcept {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> 23);  // the sign bit must be clear
  if (biased == 0 || biased >= 255) {
    return std::nullopt;  // zero, subnormal, infinite, NaN or negative
  }
  // floor(log10(2^e)) for the binary exponent e, exact for |e| < 1650; the
  // decimal exponent of the value is this or one more.
  int exponent = ((biased - 127) * 78913) >> 18;
  const double value = magnitude;
  double x = detail::scaled(value, exponent);
  if (x >= 1e6) {
    ++exponent;
    x = detail::scaled(value, exponent);
  } else if (x < 1e5) {
    --exponent;
    x = detail::scaled(value, exponent);
  }
  // An error that moves x across 1e5 or 1e6 cannot change the result: values
  // that close to either limit round to 100000 at the larger exponent both
  // ways. Only the distance to the halfway point between integers matters.
  const auto whole = static_cast<std::uint32_t>(x);
  const double fraction = x - whole;  // exact: x < 2^53
  const double from_half = fraction - 0.5;
  // One comparison of the magnitude: testing the two sides separately is a
  // branch that goes either way at random, and mispredicting it cost half
  // of the time per value.
  if (std::fabs(from_half) < detail::tie_margin) {
    return std::nullopt;
  }
  std::uint32_t digits = whole + (from_half > 0 ? 1 : 0);
  if (digits == 1000000) {
    digits = 100000;
    ++exponent;
  }
  return SixDigits{digits, exponent};
}

}  // namespace wgrib
