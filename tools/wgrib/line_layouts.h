#pragma once
// Tables that turn six significant digits and a decimal exponent into a "%g" line. The
// scalar line writer uses the digit triples; the vector loops also use the byte orders,
// which lay out a whole line with one byte shuffle of a 16-byte source:
//
//   byte  0..5   the six digit characters     6 '.'    7 '0'
//         8 'e'  9 the exponent's sign  10..11 its two digits  12 '\n'  13 '-'
//
// One order per sign, layout class and count of significant digits: the classes 0..9 are
// the plain notation of decimal exponents -4..5, class 10 the exponent form.

#include <array>
#include <cstdint>

namespace wgrib::detail {

// For each n < 1000: its three digit characters in the low bytes, and how many of them
// are trailing zeros in the high byte.
inline constexpr auto digit_triples = [] {
  std::array<std::uint32_t, 1000> table{};
  for (std::uint32_t n = 0; n < 1000; ++n) {
    const std::uint32_t zeros = n == 0 ? 3 : n % 100 == 0 ? 2 : n % 10 == 0 ? 1 : 0;
    table[n] = (0x30u + n / 100) | (0x30u + n / 10 % 10) << 8 | (0x30u + n % 10) << 16 | zeros << 24;
  }
  return table;
}();

inline constexpr int kLayoutClasses = 11;
inline constexpr int kExponentForm = 10;

// The class of decimal exponent e.
constexpr int layout_class(int e) { return e >= -4 && e <= 5 ? e + 4 : kExponentForm; }

struct LineLayouts {
  // order[negative][class][significant digits]: source byte of each line byte, 0x80 past the end.
  alignas(16) std::uint8_t order[2][kLayoutClasses][7][16] = {};
  std::uint8_t length[2][kLayoutClasses][7] = {};
};

inline constexpr LineLayouts line_layouts = [] {
  constexpr std::uint8_t dot = 6, zero = 7, e_char = 8, e_sign = 9, e_digits = 10, newline = 12, minus = 13;
  LineLayouts layouts;
  for (int negative = 0; negative < 2; ++negative) {
    for (int cls = 0; cls < kLayoutClasses; ++cls) {
      for (int significant = 0; significant <= 6; ++significant) {
        std::uint8_t* order = layouts.order[negative][cls][significant];
        int n = 0;
        if (negative) order[n++] = minus;
        if (cls == kExponentForm) {  // d.ddddde+XX
          order[n++] = 0;
          if (significant > 1) {
            order[n++] = dot;
            for (int k = 1; k < significant; ++k) order[n++] = static_cast<std::uint8_t>(k);
          }
          order[n++] = e_char;
          order[n++] = e_sign;
          order[n++] = e_digits;
          order[n++] = e_digits + 1;
        } else if (const int e = cls - 4; e >= 0) {  // ddd.ddd, the point dropped when nothing follows
          const int whole = e + 1;
          for (int k = 0; k < whole; ++k) order[n++] = static_cast<std::uint8_t>(k);
          if (significant > whole) {
            order[n++] = dot;
            for (int k = whole; k < significant; ++k) order[n++] = static_cast<std::uint8_t>(k);
          }
        } else {  // 0.000ddd
          order[n++] = zero;
          order[n++] = dot;
          for (int k = 0; k < -e - 1; ++k) order[n++] = zero;
          for (int k = 0; k < significant; ++k) order[n++] = static_cast<std::uint8_t>(k);
        }
        order[n++] = newline;
        layouts.length[negative][cls][significant] = static_cast<std::uint8_t>(n);
        while (n < 16) order[n++] = 0x80;
      }
    }
  }
  return layouts;
}();

// Bytes 8..15 of the source for decimal exponent e, -64 <= e < 64: "e", its sign, its two
// digits, the newline and the minus sign.
inline constexpr auto exponent_words = [] {
  std::array<std::uint64_t, 128> words{};
  for (int e = -64; e < 64; ++e) {
    const int magnitude = e < 0 ? -e : e;
    words[static_cast<std::size_t>(e + 64)] =
        std::uint64_t{'e'} | std::uint64_t(e < 0 ? '-' : '+') << 8 | std::uint64_t(0x30 + magnitude / 10) << 16 |
        std::uint64_t(0x30 + magnitude % 10) << 24 | std::uint64_t{'\n'} << 32 | std::uint64_t{'-'} << 40;
  }
  return words;
}();

}  // namespace wgrib::detail
