// The fast F8.d fields (put_decimal8, and the portable, AVX2 and AVX-512 row loops) against the reference put_decimal:
// every byte the same, over tricky values, halfway cases, field boundaries and many
// random float bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/vector_unit.h"
#include "output/decimal8_row.h"
#include "output/formatters.h"

namespace quillmere::output {
namespace {

std::string reference(int decimals, float value) {
  char buffer[16];
  return std::string(buffer, put_decimal(buffer, 8, decimals, value));
}

std::string fast(int decimals, float value) {
  char buffer[17];
  std::memset(buffer, '#', sizeof buffer);
  char* end = put_decimal8(buffer, decimals, value);
  EXPECT_EQ(end - buffer, 8);
  EXPECT_EQ(buffer[8], '#') << "wrote past its field";
  return std::string(buffer, 8);
}

// Compares one value for every number of decimals; returns false (once reported) on a mismatch.
bool same_for_all_decimals(float value) {
  for (int d = 0; d <= 3; ++d) {
    const std::string want = reference(d, value);
    const std::string got = fast(d, value);
    if (got != want) {
      ADD_FAILURE() << "value " << std::hexfloat << value << std::defaultfloat << " (" << value << "), " << d
                    << " decimals: fast '" << got << "', reference '" << want << "'";
      return false;
    }
  }
  return true;
}

using RowLoop = detail::Decimal8RowLoop;
using NamedLoops = std::vector<std::pair<RowLoop, std::string>>;

// The row loops of every unit the processor has, and the one the process uses.
NamedLoops row_loops() {
  NamedLoops loops = {{put_decimal8_row, "row"}};
  for (const VectorUnit unit : kVectorUnits) {
    if (processor_has(unit))
      loops.emplace_back(detail::decimal8_row_loop(unit), std::string(vector_unit_name(unit)) + " row");
  }
  return loops;
}

// All the values as rows through each of `loops` (the row shifted by one to seven places too,
// so that each value meets every position of a four- or eight-field group); every field must
// be put_decimal's.
void expect_rows_as_reference(const std::vector<float>& values, const NamedLoops& loops) {
  for (int d = 0; d <= 3; ++d) {
    std::string want;
    want.reserve(values.size() * 8);
    for (const float v : values) want += reference(d, v);
    for (const auto& [loop, name] : loops) {
      for (std::size_t shift = 0; shift < 8 && shift <= values.size(); ++shift) {
        const std::size_t count = values.size() - shift;
        std::string got(count * 8 + 1, '#');
        char* end = loop(got.data(), d, values.data() + shift, count);
        EXPECT_EQ(end - got.data(), static_cast<std::ptrdiff_t>(count * 8)) << name;
        EXPECT_EQ(got.back(), '#') << name << " wrote past its row";
        got.pop_back();
        if (got == std::string_view(want).substr(shift * 8)) continue;
        for (std::size_t i = 0; i < count; ++i) {
          const float v = values[shift + i];
          if (got.compare(i * 8, 8, want, (shift + i) * 8, 8) == 0) continue;
          ADD_FAILURE() << name << " shifted by " << shift << ", value " << std::hexfloat << v << std::defaultfloat
                        << " (" << v << "), " << d << " decimals: '" << got.substr(i * 8, 8) << "', reference '"
                        << want.substr((shift + i) * 8, 8) << "'";
          break;
        }
      }
    }
  }
}

// Every value alone through put_decimal8, then as rows through every row loop.
void expect_same_as_reference(const std::vector<float>& values) {
  int failures = 0;
  for (std::size_t i = 0; i < values.size() && failures < 5; ++i) {
    if (!same_for_all_decimals(values[i])) ++failures;
  }
  EXPECT_EQ(failures, 0);
  expect_rows_as_reference(values, row_loops());
}

TEST(Decimal8, TrickyValues) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.5f,
                               -0.5f,
                               0.4999999f,
                               1.0f,
                               -1.0f,
                               0.0005f,
                               -0.0005f,
                               0.0015f,
                               0.0025f,
                               0.125f,
                               -0.125f,
                               0.25f,
                               2.5f,
                               -2.5f,
                               1.005f,
                               0.005f,
                               -0.05f,
                               -0.0004f,
                               99.995f,
                               -99.995f,
                               100.0f,
                               -100.0f,
                               -273.15f,
                               273.15f,
                               999.0f,
                               9.999e20f,
                               9999.999f,
                               9999.9995f,
                               10000.0f,
                               -999.999f,
                               -999.9995f,
                               -1000.0f,
                               99999.99f,
                               99999.995f,
                               100000.0f,
                               -99999.99f,
                               999999.9f,
                               9999999.0f,
                               9999999.5f,
                               10000000.0f,
                               -999999.0f,
                               -999999.5f,
                               -1000000.0f,
                               -9999999.0f,
                               1e-30f,
                               -1e-30f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN()};
  // Each side of every power of ten and of the field limits.
  for (float p = 1e-4f; p < 1e9f; p *= 10.0f) {
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, inf)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  expect_same_as_reference(values);
}

TEST(Decimal8, HalfwayCasesAndTheirNeighbours) {
  // k + 1/2 units of the last place, wherever that is a float, and the floats either side.
  std::vector<float> values;
  for (int d = 0; d <= 3; ++d) {
    const double unit = std::pow(10.0, -d);
    for (std::int64_t k = 0; k < 2000000; k += (k < 20000 ? 1 : 997)) {
      const double tie = (static_cast<double>(k) + 0.5) * unit;
      const float f = static_cast<float>(tie);
      for (float v : {f, std::nextafter(f, 0.0f), std::nextafter(f, 1e30f)}) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  }
  expect_same_as_reference(values);
}

TEST(Decimal8, RandomBitPatterns) {
  std::mt19937 random(20240806);
  std::vector<float> values;
  for (int i = 0; i < 300000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  // Floats in the range the fields show, where the bit patterns above are sparse.
  std::uniform_real_distribution<float> range(-12000000.0f, 12000000.0f);
  std::uniform_real_distribution<float> small(-1200.0f, 1200.0f);
  for (int i = 0; i < 300000; ++i) {
    values.push_back(range(random));
    values.push_back(small(random));
  }
  expect_same_as_reference(values);
}

TEST(Decimal8, EveryFloatOfAStride) {
  // Every 4099th bit pattern: all exponents, signs, NaNs and infinities.
  std::vector<float> values;
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  expect_same_as_reference(values);
}

// The tests above run the row loops of every unit this processor has; this one says which
// were left out.
class VectorRowLoop : public ::testing::TestWithParam<VectorUnit> {};

TEST_P(VectorRowLoop, LaysOutRowsAsPutDecimal) {
  const VectorUnit unit = GetParam();
  if (!processor_has(unit)) {
    GTEST_SKIP() << "this processor has no " << vector_unit_name(unit) << ": its row loop was not run";
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-1200.0f, 1200.0f);
  std::vector<float> values(20000);
  for (float& v : values) v = spread(random);
  expect_rows_as_reference(values, {{detail::decimal8_row_loop(unit), std::string(vector_unit_name(unit))}});
}

INSTANTIATE_TEST_SUITE_P(Units, VectorRowLoop, ::testing::Values(VectorUnit::avx2, VectorUnit::avx512),
                         [](const auto& info) { return info.param == VectorUnit::avx2 ? "AVX2" : "AVX512"; });

TEST(DecimalRow, LaysOutEachFieldAsPutDecimal) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-300.0f, 1200.0f);
  std::vector<float> row(1000);
  for (float& v : row) v = spread(random);
  row[3] = std::numeric_limits<float>::quiet_NaN();
  row[4] = 1e9f;
  row[5] = -0.0f;
  for (int d = 0; d <= 4; ++d) {  // 4 decimals: put_decimal itself
    std::string want;
    for (const float v : row) want += reference(d, v);
    std::string got(row.size() * 8 + 1, '#');
    char* end = put_decimal8_row(got.data(), d, row.data(), row.size());
    EXPECT_EQ(end - got.data(), static_cast<std::ptrdiff_t>(row.size() * 8));
    EXPECT_EQ(got.back(), '#');
    got.pop_back();
    EXPECT_EQ(got, want) << d << " decimals";
  }
}

}  // namespace
}  // namespace quillmere::output
