// The value formatting must print exactly what C's "%g" prints for the float.
#include "value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(
    Values, ValueTextTable,
    testing::Values(Case{0.0f, "0"}, Case{-0.0f, "-0"}, Case{1e-05f, "1e-05"},
                    Case{273.15f, "273.15"}, Case{8.72553f, "8.72553"}, Case{-3.5f, "-3.5"},
                    Case{100000.0f, "100000"}, Case{1e+06f, "1e+06"},
                    Case{999999.0f, "999999"}, Case{9999995.0f, "1e+07"},
                    Case{123456789.0f, "1.23457e+08"}, Case{9.999e20f, "9.999e+20"},
                    Case{0.0001f, "0.0001"}, Case{0.00012345678f, "0.000123457"},
                    Case{-273.15f, "-273.15"}, Case{1.0f / 3.0f, "0.333333"},
                    Case{std::numeric_limits<float>::max(), "3.40282e+38"},
                    Case{std::numeric_limits<float>::min(), "1.17549e-38"},
                    Case{std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
                    Case{-std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
                    Case{std::numeric_limits<float>::infinity(), "inf"},
                    Case{-std::numeric_limits<float>::infinity(), "-inf"}));

// Halfway and near-halfway cases hide anywhere in the float range, so sweep
// bit patterns spread over all exponents and both signs.
TEST(ValueText, MatchesPrintfAcrossTheFloatRange) {
    std::uint32_t state = 12345;
    int mismatches = 0;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float value = std::bit_cast<float>(state);
        if (std::isnan(value)) {
            continue;
        }
        const std::string got = formatted(value);
        const std::string want = printf_reference(value);
        if (got != want && ++mismatches <= 10) {
            ADD_FAILURE() << "bits " << state << ": got " << got << " want " << want;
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

TEST(ValueText, AppendsAtTheGivenPositionAndReturnsTheEnd) {
    char buffer[3 * wgrib::max_value_line];
    char* end = wgrib::append_value_line(buffer, 1.5f);
    end = wgrib::append_value_line(end, -2.0f);
    end = wgrib::append_value_line(end, 9.999e20f);
    EXPECT_EQ(std::string(buffer, end), "1.5\n-2\n9.999e+20\n");
}

}  // namespace
