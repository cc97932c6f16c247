#pragma once
// The F8.D fields of a group of floats, written once for every vector width: included by the
// loop of each vector unit after it has defined
//   QUILLMERE_LANES_TARGET  the target attribute of its unit, and
//   Lanes                   its vector operations (see decimal8_row_avx2.cpp), one 64-bit lane
//                           a field, Lanes::kCount fields a group, and a Lanes::Mask of lanes
//                           (a vector of all-ones lanes, or a mask register).
// The arithmetic is put_decimal8's: |v| * 10^D exact in double, rounded half up by adding 0.5
// and truncating; the digits then come from multiply-high divisions, one byte shuffle lays
// the field out, the blanks are the bytes below the lowest non-zero one, and the minus sign
// goes in the last blank. Everything here is in an unnamed namespace: each unit's loop keeps
// its own copy, compiled for its unit only.

#include <cstddef>
#include <cstdint>

#include "output/decimal8_row.h"
#include "output/formatters.h"

namespace quillmere::output::detail {
namespace {

// The group of fields of the floats at `values`; `ok` is false when one of them must be laid
// out by put_decimal8 instead (more than 7 digits, NaN, infinities, a minus sign with no room).
template <int D>
QUILLMERE_LANES_TARGET inline Lanes::Vector lanes_of_fields(const float* values, bool& ok) {
  using V = Lanes::Vector;
  constexpr double kScale = D == 0 ? 1.0 : D == 1 ? 10.0 : D == 2 ? 100.0 : 1000.0;
  const Lanes::Floats v = Lanes::load(values);
  const Lanes::Doubles scaled = Lanes::magnitudes_times(v, kScale);
  // Seven digits at most; NaN fails the comparison too.
  ok = Lanes::all_below(scaled, 9999999.5);
  const V m = Lanes::rounded(scaled);

  // m < 10^7 as eight digits: m / 10^4 in the low half of each lane, m % 10^4 in the high half,
  // each half split into hundreds and the rest, each of those into tens and ones.
  const V high = Lanes::shift_right64(Lanes::multiply32(m, Lanes::set64(3518437209)), 45);  // m / 10000
  const V low = Lanes::subtract64(m, Lanes::multiply32(high, Lanes::set64(10000)));
  const V fours = high | Lanes::shift_left64(low, 32);
  const V hundreds = Lanes::shift_right32(Lanes::multiply_high16(fours, Lanes::set32(5243)), 3);  // x / 100
  const V below_hundred = Lanes::subtract32(fours, Lanes::multiply_low16(hundreds, Lanes::set32(100)));
  const V twos = hundreds | Lanes::shift_left32(below_hundred, 16);
  const V tens = Lanes::multiply_high16(twos, Lanes::set16(6554));  // y / 10 for y < 100
  const V ones = Lanes::subtract16(twos, Lanes::multiply_low16(tens, Lanes::set16(10)));
  const V digits = Lanes::add8(tens | Lanes::shift_left16(ones, 8), Lanes::set8('0'));

  // Digits 1 .. 7-D, the point, the D decimals (digit 0 is the '0' of m < 10^7).
  constexpr char kPoint = static_cast<char>(0x80);  // shuffled in as zero, the point ORed in below
  constexpr auto at = [](int j) { return static_cast<char>(j < 7 - D ? j + 1 : j == 7 - D ? kPoint : j); };
  const V order = Lanes::broadcast16(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(0) + 8, at(1) + 8,
                                     at(2) + 8, at(3) + 8, at(4) + 8, at(5) + 8, at(6) + 8, at(7) + 8);
  V field = Lanes::shuffle8(digits, order) | Lanes::set64(std::uint64_t{'.'} << (8 * (7 - D)));

  // Leading zeros of the whole part become blanks, all but the one before the point: the
  // blanks are the bytes below the first non-zero byte, found as the lowest set bit.
  constexpr std::uint64_t kWhole = (std::uint64_t{1} << (8 * (6 - D))) - 1;  // bytes 0 .. 5-D
  const V nonzero = (~Lanes::equal8(field, Lanes::set8('0')) & Lanes::set64(kWhole)) |
                    Lanes::set64(std::uint64_t{1} << (8 * (6 - D)));
  const V lowest = nonzero & Lanes::subtract64(Lanes::zero(), nonzero);
  const V blanks = Lanes::subtract64(lowest, Lanes::set64(1));
  field = (field & ~blanks) | (blanks & Lanes::set8(' '));

  // A minus sign in the last blank, for negative values that do not round to zero; a negative
  // value with no blank left gets asterisks: the long way.
  const Lanes::Mask minus = Lanes::and_not(Lanes::negative(v), Lanes::equal64(m, Lanes::zero()));
  ok = ok && Lanes::none(minus, Lanes::equal64(blanks, Lanes::zero()));
  const V last_blank = blanks ^ Lanes::shift_right64(blanks, 8);
  return Lanes::xor_where(field, minus, last_blank & Lanes::set8(' ' ^ '-'));
}

template <int D>
QUILLMERE_LANES_TARGET char* lanes_row(char* out, const float* values, std::size_t count) {
  constexpr std::size_t n = Lanes::kCount;
  std::size_t i = 0;
  for (; i + n <= count; i += n) {
    bool ok;
    const Lanes::Vector fields = lanes_of_fields<D>(values + i, ok);
    if (ok) {
      Lanes::store(out, fields);
      out += 8 * n;
    } else {
      for (std::size_t k = i; k < i + n; ++k) out = put_decimal8(out, D, values[k]);
    }
  }
  for (; i < count; ++i) out = put_decimal8(out, D, values[i]);
  return out;
}

// The row loop of the unit for 0 to 3 decimals; rows of other decimals go to the portable loop.
inline char* lanes_decimal8_row(char* out, int decimals, const float* values, std::size_t count) {
  switch (decimals) {
    case 0: return lanes_row<0>(out, values, count);
    case 1: return lanes_row<1>(out, values, count);
    case 2: return lanes_row<2>(out, values, count);
    case 3: return lanes_row<3>(out, values, count);
    default: return put_decimal8_row_portable(out, decimals, values, count);
  }
}

}  // namespace
}  // namespace quillmere::output::detail
