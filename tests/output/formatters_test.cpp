#include "output/formatters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "output/fixed_line.h"

namespace quillmere::output {
namespace {

// Runs one formatter on a buffer of '#' and returns what it wrote; fails the test when it
// wrote other than exactly `width` bytes or touched anything past them.
template <typename Put>
std::string field(int width, Put&& put) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  char* end = put(buffer);
  EXPECT_EQ(end - buffer, width);
  if (end - buffer != width) return "<wrong width>";
  EXPECT_EQ(buffer[width], '#') << "wrote past its field";
  return std::string(buffer, end);
}

std::string decimal(int width, int decimals, float value) {
  return field(width, [&](char* p) { return put_decimal(p, width, decimals, value); });
}
std::string integer(int width, std::int64_t value) {
  return field(width, [&](char* p) { return put_integer(p, width, value); });
}
std::string zero_filled(int width, std::int64_t value) {
  return field(width, [&](char* p) { return put_zero_filled(p, width, value); });
}
std::string text(int width, std::string_view value) {
  return field(width, [&](char* p) { return put_text(p, width, value); });
}
std::string real(float value) {
  return field(kFreeFormRealWidth, [&](char* p) { return put_free_form_real(p, value); });
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TextField, RightAlignsOrCuts) {
  struct Case {
    int width;
    std::string_view value;
    std::string expected;
  } const cases[] = {
      {5, "abc", "  abc"}, {3, "abc", "abc"},     {2, "abc", "ab"},
      {4, "", "    "},     {6, "ab  ", "  ab  "},  // trailing blanks are part of the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " '" << c.value << "'");
    EXPECT_EQ(text(c.width, c.value), c.expected);
  }
}

TEST(IntegerField, RightAlignsOrGivesAsterisks) {
  struct Case {
    int width;
    std::int64_t value;
    std::string expected;
  } const cases[] = {
      {12, 5, "           5"},
      {12, -1440, "       -1440"},
      {12, std::numeric_limits<std::int32_t>::min(), " -2147483648"},
      {3, 999, "999"},
      {3, 1000, "***"},
      {3, -99, "-99"},
      {3, -100, "***"},  // the minus sign needs a column too
      {1, 0, "0"},
      {5, 0, "    0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.value);
    EXPECT_EQ(integer(c.width, c.value), c.expected);
  }
}

TEST(ZeroFilledField, FillsWithZerosOrGivesAsterisks) {
  struct Case {
    int width;
    std::int64_t value;
    std::string expected;
  } const cases[] = {
      {2, 5, "05"},
      {4, 2024, "2024"},
      {2, 0, "00"},
      {2, 23, "23"},
      {2, 123, "**"},
      {4, 12345, "****"},
      // w digits and a sign never fit in w columns.
      {4, -5, "****"},
      {2, -1, "**"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.value);
    EXPECT_EQ(zero_filled(c.width, c.value), c.expected);
  }
}

TEST(DecimalField, RoundsTheExactValueAndLaysItOut) {
  struct Case {
    int width;
    int decimals;
    float value;
    std::string expected;
  } const cases[] = {
      {8, 3, 0.0015f, "   0.002"},
      {8, 2, 0.5f, "    0.50"},
      {8, 3, -1.0f, "  -1.000"},
      {10, 4, 123.45678f, "  123.4568"},
      {15, 9, 1.0f / 3.0f, "    0.333333343"},  // nine decimals of the float's own value
      {20, 9, 16777215.0f, "  16777215.000000000"},
      // The point is always written, also with no decimals.
      {8, 0, 12.6f, "     13."},
      {8, 0, 0.0f, "      0."},
      {8, 0, 0.4f, "      0."},
      {3, 0, -5.0f, "-5."},
      {4, 0, -5.0f, " -5."},
      // Exact halves round away from zero.
      {8, 0, 2.5f, "      3."},
      {8, 0, -2.5f, "     -3."},
      {8, 2, 0.125f, "    0.13"},
      {8, 2, -0.125f, "   -0.13"},
      {8, 1, 0.25f, "     0.3"},
      // Rounding works on the float's exact value, not on its shortest decimal text:
      // 1.005f is 1.00499999..., 0.005f is 0.00499999..., -0.05f is -0.0500000007...
      {8, 2, 1.005f, "    1.00"},
      {8, 2, 0.005f, "    0.00"},
      {8, 1, -0.05f, "    -0.1"},
      // No minus sign on a value that rounds to zero.
      {8, 3, -0.0004f, "   0.000"},
      {8, 0, -0.4f, "      0."},
      {8, 2, -0.0f, "    0.00"},
      // The leading "0" only when there is room for it.
      {4, 3, 0.5f, ".500"},
      {5, 3, 0.5f, "0.500"},
      {5, 3, -0.5f, "-.500"},
      {6, 3, -0.5f, "-0.500"},
      // Too wide: asterisks.
      {4, 3, 1.5f, "****"},
      {8, 0, 9999999.0f, "9999999."},
      {8, 0, 10000000.0f, "********"},
      {8, 0, -999999.0f, "-999999."},
      {8, 0, -1000000.0f, "********"},
      // 99999.996f is stored as 99999.9921875, which fits; the next float up is 100000.
      {8, 2, 99999.996f, "99999.99"},
      {8, 2, 100000.0f, "********"},
      {12, 2, std::numeric_limits<float>::max(), "************"},
      {8, 2, std::numeric_limits<float>::denorm_min(), "    0.00"},
      {8, 2, kNaN, "********"},
      {8, 2, kInf, "********"},
      {8, 2, -kInf, "********"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << ", " << c.decimals << " decimals, value " << c.value);
    EXPECT_EQ(decimal(c.width, c.decimals, c.value), c.expected);
  }
}

TEST(FreeFormReal, WorkedExamples) {
  struct Case {
    float value;
    std::string expected;
  } const cases[] = {
      {45.5f, "   45.50000    "},   {0.001f, "  1.0000000E-03"},     {0.25f, "  0.2500000    "},
      {-180.0f, "  -180.0000    "}, {9999999.0f, "   9999999.    "}, {10000000.0f, "  1.0000000E+07"},
      {0.0f, "  0.0000000E+00"},    {-179.875f, "  -179.8750    "},  {89.875f, "   89.87500    "},
      {1.0f, "   1.000000    "},    {1234567.0f, "   1234567.    "}, {-2.5e7f, " -2.5000000E+07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(real(c.value), c.expected);
  }
}

TEST(FreeFormReal, FormBoundariesAndExtremes) {
  struct Case {
    float value;
    std::string expected;
  } const cases[] = {
      // Either side of 0.1 and of 10000000: the float below 0.1 has 7 digits 9.999999E-02.
      {std::nextafter(0.1f, 0.0f), "  9.9999994E-02"},
      {0.1f, "  0.1000000    "},
      {-0.1f, " -0.1000000    "},
      {std::nextafter(10000000.0f, 0.0f), "   9999999.    "},
      {-9999999.0f, "  -9999999.    "},
      {-10000000.0f, " -1.0000000E+07"},
      // The digits of the value just below a power of ten stay below it.
      {0.99999994f, "  0.9999999    "},
      {999999.9375f, "   999999.9    "},
      {-0.5f, " -0.5000000    "},
      {273.15f, "   273.1500    "},  // stored as 273.149993896...
      // Exponent form shows 8 digits of the exact value.
      {1e-5f, "  9.9999997E-06"},
      {12345678.0f, "  1.2345678E+07"},
      {std::numeric_limits<float>::max(), "  3.4028235E+38"},
      {-std::numeric_limits<float>::max(), " -3.4028235E+38"},
      {std::numeric_limits<float>::min(), "  1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "  1.4012985E-45"},
      // Negative zero is written like zero.
      {-0.0f, "  0.0000000E+00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value);
    EXPECT_EQ(real(c.value), c.expected);
  }
}

TEST(FreeFormReal, NonFiniteValuesKeepTheFieldWidth) {
  for (float v : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(v);
    const std::string f = real(v);
    EXPECT_EQ(f.front(), ' ');
    EXPECT_NE(f.find_first_not_of(' '), std::string::npos);
  }
}

TEST(FreeFormInteger, TakesTwelveColumns) {
  auto put = [](std::int32_t v) {
    return field(kFreeFormIntegerWidth, [&](char* p) { return put_free_form_integer(p, v); });
  };
  EXPECT_EQ(put(5), "           5");
  EXPECT_EQ(put(-1440), "       -1440");
  EXPECT_EQ(put(std::numeric_limits<std::int32_t>::max()), "  2147483647");
  EXPECT_EQ(put(std::numeric_limits<std::int32_t>::min()), " -2147483648");
}

TEST(FixedLine, FieldsFollowEachOtherWithNothingBetween) {
  FixedLine line;
  line.text(4, "ab").literal(":x").integer(3, 7).zero_filled(2, 5).decimal(6, 2, 1.5f).skip(2).text(1, "zz");
  EXPECT_EQ(line.view(), "  ab:x  705  1.50  z");

  FixedLine overflowing;
  overflowing.integer(2, 100).decimal(4, 1, 123.0f).zero_filled(2, 7);
  EXPECT_EQ(overflowing.view(), "******07");
}

}  // namespace
}  // namespace quillmere::output
