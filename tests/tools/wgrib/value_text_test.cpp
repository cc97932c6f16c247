// The value formatting must print exactly what C's "%g" prints for the float.
// append_value_line takes a fast path in double arithmetic and falls back to
// std::to_chars near ties; the reference line is to_chars alone, and the
// sweeps below hold the fast line to it across whole binades, every power of
// ten and millions of random bit patterns.
#include "wgrib/value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "wgrib/six_digits.h"

namespace {

std::string formatted(float value) {
  char buffer[wgrib::max_value_line];
  const char* end = wgrib::append_value_line(buffer, value);
  return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

std::string printf_reference(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g\n", static_cast<double>(value));
  return buffer;
}

// Compares the fast line for the float with bits `bits` against the
// reference; on a mismatch records a failure and returns false.
bool matches_reference(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  char fast[wgrib::max_value_line];
  char reference[wgrib::max_value_line];
  const char* const fast_start = fast;
  const char* const reference_start = reference;
  const char* fast_end = wgrib::append_value_line(fast, value);
  const char* reference_end = wgrib::append_value_line_reference(reference, value);
  if (fast_end - fast == reference_end - reference &&
      std::memcmp(fast, reference, static_cast<std::size_t>(fast_end - fast)) == 0) {
    return true;
  }
  ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got '" << std::string(fast_start, fast_end) << "' want '"
                << std::string(reference_start, reference_end) << "'";
  return false;
}

struct Case {
  float value;
  const char* text;
};

class ValueTextTable : public testing::TestWithParam<Case> {};

TEST_P(ValueTextTable, PrintsLikePrintfG) {
  const Case c = GetParam();
  EXPECT_EQ(formatted(c.value), std::string(c.text) + "\n");
  EXPECT_EQ(formatted(c.value), printf_reference(c.value));
}

INSTANTIATE_TEST_SUITE_P(Values, ValueTextTable,
                         testing::Values(Case{0.0f, "0"}, Case{-0.0f, "-0"}, Case{1e-05f, "1e-05"},
                                         Case{273.15f, "273.15"}, Case{8.72553f, "8.72553"}, Case{-3.5f, "-3.5"},
                                         Case{100000.0f, "100000"}, Case{1e+06f, "1e+06"}, Case{999999.0f, "999999"},
                                         Case{9999995.0f, "1e+07"}, Case{123456789.0f, "1.23457e+08"},
                                         Case{9.999e20f, "9.999e+20"}, Case{0.0001f, "0.0001"},
                                         Case{0.00012345678f, "0.000123457"}, Case{-273.15f, "-273.15"},
                                         Case{1.0f / 3.0f, "0.333333"},
                                         Case{std::numeric_limits<float>::max(), "3.40282e+38"},
                                         Case{std::numeric_limits<float>::min(), "1.17549e-38"},
                                         Case{std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
                                         Case{-std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
                                         Case{std::numeric_limits<float>::infinity(), "inf"},
                                         Case{-std::numeric_limits<float>::infinity(), "-inf"}));

// Every branch of the layout: plain notation with 1 to 6 integer digits, with
// and without a fraction, leading zeros after the point, the switch to the
// exponent form on both sides, a lone digit before "e", and a carry of the
// rounding into a new digit that changes the form.
INSTANTIATE_TEST_SUITE_P(Layout, ValueTextTable,
                         testing::Values(Case{1.0f, "1"}, Case{7.25f, "7.25"}, Case{12.5f, "12.5"},
                                         Case{-100.0f, "-100"}, Case{4096.125f, "4096.12"}, Case{54321.5f, "54321.5"},
                                         Case{123456.0f, "123456"}, Case{-0.5f, "-0.5"}, Case{0.015625f, "0.015625"},
                                         Case{0.00390625f, "0.00390625"}, Case{-0.000244140625f, "-0.000244141"},
                                         Case{9.5367431640625e-07f, "9.53674e-07"}, Case{-2e-05f, "-2e-05"},
                                         Case{1234567.0f, "1.23457e+06"}, Case{-3e+10f, "-3e+10"},
                                         Case{1.5e-10f, "1.5e-10"}, Case{999999.5f, "1e+06"},
                                         Case{0.999999f, "0.999999"}, Case{0.9999996f, "1"},
                                         Case{9.9999997e-05f, "0.0001"}, Case{99999.94f, "99999.9"},
                                         Case{99999.96f, "100000"}));

// Exact ties go to even digits as printf rounds them (the fast path must leave
// them to the library), and the floats right beside a tie go the way they lie.
INSTANTIATE_TEST_SUITE_P(Ties, ValueTextTable,
                         testing::Values(Case{256.0625f, "256.062"}, Case{256.1875f, "256.188"},
                                         Case{256.06253f, "256.063"}, Case{256.06247f, "256.062"},
                                         Case{100000.5f, "100000"}, Case{100001.5f, "100002"},
                                         Case{-1000005.0f, "-1e+06"}, Case{1000015.0f, "1.00002e+06"},
                                         Case{0.0009765625f, "0.000976562"}, Case{1.234375f, "1.23438"},
                                         Case{-12.34375f, "-12.3438"}, Case{8388605.0f, "8.3886e+06"},
                                         Case{8388615.0f, "8.38862e+06"}, Case{3.0517578125e-05f, "3.05176e-05"}));

// Floats whose scaled value is an exact tie, or within a few units in the last
// place of one: the fast path must decline them, never guess.
TEST(SixSignificantDigits, DeclinesExactTiesAndNeverMisroundsTheirNeighbours) {
  for (const float tie :
       {256.0625f, 100000.5f, 9999995.0f, 1000005.0f, 0.0009765625f, 1.234375f, 12.34375f, 8388615.0f}) {
    EXPECT_FALSE(wgrib::six_significant_digits(tie).has_value()) << tie;
    float below = tie;
    float above = tie;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1e30f);
      matches_reference(std::bit_cast<std::uint32_t>(below));
      matches_reference(std::bit_cast<std::uint32_t>(above));
    }
  }
}

TEST(SixSignificantDigits, DeclinesWhatIsNotAPositiveNormalFloat) {
  for (const float value :
       {0.0f, -1.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min() / 2,
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(wgrib::six_significant_digits(value).has_value()) << value;
  }
  EXPECT_EQ(wgrib::six_significant_digits(std::numeric_limits<float>::min()), (wgrib::SixDigits{117549, -38}));
  EXPECT_EQ(wgrib::six_significant_digits(std::numeric_limits<float>::max()), (wgrib::SixDigits{340282, 38}));
}

// The vector loops settle the decimal exponent before multiplying, by comparing the magnitude
// with its binade's threshold: it must be exactly where the first multiplication of
// six_significant_digits reaches 1e6, in every binade.
TEST(SixSignificantDigits, BinadeThresholdsAreWhereTheFirstScalingReachesAMillion) {
  const std::uint32_t* thresholds = wgrib::detail::next_exponent_thresholds();
  for (std::uint32_t biased = 1; biased < 255; ++biased) {
    const int exponent = ((static_cast<int>(biased) - 127) * 78913) >> 18;
    const auto scaled = [&](std::uint32_t bits) { return wgrib::detail::scaled(std::bit_cast<float>(bits), exponent); };
    const std::uint32_t threshold = thresholds[biased];
    if (threshold == 0xffffffffu) {
      EXPECT_LT(scaled(biased << 23 | 0x7fffffu), 1e6) << "binade " << biased;
      continue;
    }
    ASSERT_EQ(threshold >> 23, biased);
    EXPECT_GE(scaled(threshold), 1e6) << "binade " << biased;
    if ((threshold & 0x7fffffu) != 0) {
      EXPECT_LT(scaled(threshold - 1), 1e6) << "binade " << biased;
    }
  }
  EXPECT_EQ(thresholds[0], 0xffffffffu);
  EXPECT_EQ(thresholds[255], 0xffffffffu);
}

// Every float of whole binades where the data lives and where each layout
// branch is taken. Exact ties there are rare, so the fast path may decline
// only a small share: declining everything would be correct but slow.
struct Binade {
  float start;
  double most_declined;  // share of the binade's floats
};

// The binade's first float, for the test's name; gtest would otherwise print the struct's
// bytes, padding included, which differ from one run of the program to the next.
void PrintTo(const Binade& binade, std::ostream* out) { *out << "binade from " << binade.start; }

class ValueTextBinade : public testing::TestWithParam<Binade> {};

TEST_P(ValueTextBinade, MatchesReferenceForEveryFloat) {
  const Binade binade = GetParam();
  const std::uint32_t first = std::bit_cast<std::uint32_t>(binade.start);
  const std::uint32_t count = 1u << 23;
  std::uint32_t declined = 0;
  int failures = 0;
  for (std::uint32_t bits = first; bits < first + count && failures < 10; ++bits) {
    failures += matches_reference(bits) ? 0 : 1;
    declined += wgrib::six_significant_digits(std::bit_cast<float>(bits)) ? 0 : 1;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_LE(declined, binade.most_declined * count);
}

INSTANTIATE_TEST_SUITE_P(DataAndLayout, ValueTextBinade,
                         testing::Values(Binade{std::ldexp(1.0f, -14), 0.001},        // 6.1e-05: exponent form
                                         Binade{std::ldexp(1.0f, -9), 0.001},         // 0.00195: plain, leading zeros
                                         Binade{1.0f, 0.001}, Binade{256.0f, 0.001},  // temperatures in kelvin
                                         Binade{65536.0f, 0.015},  // pressures in pascal: many x.5 ties
                                         Binade{std::ldexp(1.0f, 30), 0.001}));

// Where the decimal exponent changes, the first guess of the scale is off by
// one and the rounding may carry into a new digit: the floats around every
// power of ten in the float range, on both sides.
TEST(ValueText, MatchesReferenceAroundEveryPowerOfTen) {
  for (int exponent = -38; exponent <= 38; ++exponent) {
    const float power = static_cast<float>(std::pow(10.0, exponent));
    const auto centre = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(power));
    for (std::int64_t bits = centre - 4096; bits <= centre + 4096; ++bits) {
      if (bits < 0 || bits >= 0x7f800000) {
        continue;
      }
      ASSERT_TRUE(matches_reference(static_cast<std::uint32_t>(bits)));
      ASSERT_TRUE(matches_reference(static_cast<std::uint32_t>(bits) | 0x80000000u));
    }
  }
}

// Bit patterns spread over all exponents and both signs, including
// subnormals, infinities and NaNs, which go to the library.
TEST(ValueText, MatchesReferenceForRandomBitPatterns) {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  int failures = 0;
  for (int i = 0; i < 20'000'000 && failures < 10; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    failures += matches_reference(static_cast<std::uint32_t>(state >> 16)) ? 0 : 1;
  }
  EXPECT_EQ(failures, 0);
}

// The library reference itself against the C library, over values from all
// over the float range (NaN is left out: printf spells its sign differently
// on some platforms).
TEST(ValueText, ReferenceMatchesPrintf) {
  std::uint32_t state = 12345;
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    state = state * 1664525u + 1013904223u;
    const float value = std::bit_cast<float>(state);
    if (std::isnan(value)) {
      continue;
    }
    char buffer[wgrib::max_value_line];
    const char* end = wgrib::append_value_line_reference(buffer, value);
    const std::string got(static_cast<const char*>(buffer), end);
    const std::string want = printf_reference(value);
    if (got != want && ++mismatches <= 10) {
      ADD_FAILURE() << "bits " << state << ": got " << got << " want " << want;
    }
    if (formatted(value) != want && ++mismatches <= 10) {
      ADD_FAILURE() << "bits " << state << ": fast line differs from printf";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Consecutive floats around values typical of the data (precipitation,
// kelvin, pressure) where rounding to 6 digits is most often tested.
TEST(ValueText, MatchesPrintfForConsecutiveFloatsInDataRanges) {
  for (const float start : {0.001f, 0.1f, 1.0f, 8.7255f, 99.9999f, 273.149f, 101325.0f}) {
    float value = start;
    for (int i = 0; i < 20000; ++i) {
      ASSERT_EQ(formatted(value), printf_reference(value)) << "value " << value;
      value = std::nextafter(value, 1e30f);
    }
  }
}

// A field's lines are formatted a block at a time: across block boundaries,
// with the fallback and zeros mixed in, the text must be the lines one after
// another, and nothing may be written past the room the contract asks for.
TEST(ValueText, FieldTextIsTheLinesInOrder) {
  std::vector<float> values;
  std::uint32_t state = 7;
  for (int i = 0; i < 1000; ++i) {
    state = state * 1664525u + 1013904223u;
    values.push_back(i % 7 == 0    ? 0.0f
                     : i % 11 == 0 ? 256.0625f  // a tie: the library's line
                     : i % 13 == 0 ? 9.999e20f
                                   : std::bit_cast<float>(state));
  }
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, values.size()}) {
    const std::span<const float> part(values.data(), count);
    std::string want;
    for (const float value : part) {
      char line[wgrib::max_value_line];
      want.append(line, wgrib::append_value_line_reference(line, value));
    }
    const std::size_t room = count * wgrib::max_value_line;
    std::vector<char> text(room + 8, '#');
    const char* end = wgrib::append_value_lines(text.data(), part);
    EXPECT_EQ(std::string(static_cast<const char*>(text.data()), end), want) << count;
    EXPECT_EQ(std::string(text.data() + room, 8), "########") << count;
  }
}

TEST(ValueText, AppendsAtTheGivenPositionAndReturnsTheEnd) {
  char buffer[3 * wgrib::max_value_line];
  char* end = wgrib::append_value_line(buffer, 1.5f);
  end = wgrib::append_value_line(end, -2.0f);
  end = wgrib::append_value_line(end, 9.999e20f);
  EXPECT_EQ(std::string(buffer, end), "1.5\n-2\n9.999e+20\n");
}

}  // namespace
