// Every loop that formats a field's value lines (the portable one and each vector unit's)
// must give the bytes of the reference line, std::to_chars as printf("%g") prints, value
// after value: over every binade of both signs, the exact ties and their neighbours, the
// missing marker, zeros, subnormals, infinities and NaN, random bit patterns and a stride
// through all 2^32 of them, in runs of every length around the loops' group sizes.
#include "wgrib/value_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/vector_unit.h"
#include "wgrib/value_text.h"

namespace {

using quillmere::VectorUnit;
using wgrib::max_value_line;

std::string reference_text(std::span<const float> values) {
  std::string text;
  char line[max_value_line];
  for (const float value : values) text.append(line, wgrib::append_value_line_reference(line, value));
  return text;
}

// The loop's text for `values`, checking that it stays inside the room the contract gives.
std::string loop_text(wgrib::detail::ValueLinesLoop loop, std::span<const float> values) {
  const std::size_t room = values.size() * max_value_line;
  std::vector<char> buffer(room + 16, '#');
  const char* end = loop(buffer.data(), values);
  EXPECT_EQ(std::string(buffer.data() + room, 16), std::string(16, '#')) << "written past the room";
  return std::string(static_cast<const char*>(buffer.data()), end);
}

// Compares line by line, so that a failure names the value.
void expect_as_reference(wgrib::detail::ValueLinesLoop loop, const std::vector<float>& values) {
  const std::string got = loop_text(loop, values);
  if (got == reference_text(values)) return;
  std::size_t at = 0;
  int shown = 0;
  for (const float value : values) {
    const std::string want = reference_text(std::span<const float>(&value, 1));
    if (got.compare(at, want.size(), want) != 0) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << ": want '" << want << "' got '"
                    << got.substr(at, want.size()) << "'";
      if (++shown == 5) return;
    }
    at += want.size();  // past where the reference's line ends, to find more than the first
  }
  ADD_FAILURE() << "the texts differ";
}

std::vector<float> every_binade() {
  std::vector<float> values;
  std::uint64_t state = 0x2545f4914f6cdd1du;
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (std::uint32_t sign : {0u, 1u}) {
      const std::uint32_t base = sign << 31 | exponent << 23;
      for (std::uint32_t m = 0; m < 64; ++m) values.push_back(std::bit_cast<float>(base | m));  // low end
      for (std::uint32_t m = 0; m < 64; ++m) values.push_back(std::bit_cast<float>(base | (0x7fffffu - m)));
      for (int i = 0; i < 512; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        values.push_back(std::bit_cast<float>(base | static_cast<std::uint32_t>(state & 0x7fffffu)));
      }
    }
  }
  return values;
}

std::vector<float> special_values() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               9.999e20f,
                               -9.999e20f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               1e-5f,
                               1e-4f,
                               0.0001f,
                               99999.95f,
                               999999.5f};
  // Exact ties (to even in the library) and the floats on either side of each.
  for (const float tie : {256.0625f, 256.1875f, 100000.5f, 100001.5f, 1000005.0f, 9999995.0f, 0.0009765625f, 1.234375f,
                          12.34375f, 8388605.0f, 8388615.0f, 3.0517578125e-05f}) {
    for (const float sign : {1.0f, -1.0f}) {
      float below = tie * sign, above = tie * sign;
      values.push_back(tie * sign);
      for (int k = 0; k < 3; ++k) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, sign * 1e30f);
        values.push_back(below);
        values.push_back(above);
      }
    }
  }
  // Around every power of ten: the decimal exponent changes there.
  for (int e = -38; e <= 38; ++e) {
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(std::pow(10.0, e)));
    for (std::uint32_t b = bits - 8; b <= bits + 8; ++b) values.push_back(std::bit_cast<float>(b));
  }
  // Subnormals of every size.
  for (std::uint32_t b = 1; b < 0x800000u; b = b * 3 + 1) values.push_back(std::bit_cast<float>(b));
  return values;
}

std::vector<float> strided_sweep() {
  std::vector<float> values;
  constexpr std::uint64_t stride = 2039;  // prime: every 2039th bit pattern of all 2^32
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += stride) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  return values;
}

class ValueLinesLoop : public testing::TestWithParam<VectorUnit> {
 protected:
  wgrib::detail::ValueLinesLoop loop() {
    if (!quillmere::processor_has(GetParam())) {
      return nullptr;
    }
    return wgrib::detail::value_lines_loop(GetParam());
  }
};

#define SKIP_IF_ABSENT(loop)                                                          \
  if ((loop) == nullptr)                                                              \
  GTEST_SKIP() << "this processor has no " << quillmere::vector_unit_name(GetParam()) \
               << ": its value-line loop was not run"

TEST_P(ValueLinesLoop, EveryBinadeOfBothSigns) {
  const auto loop = this->loop();
  SKIP_IF_ABSENT(loop);
  expect_as_reference(loop, every_binade());
}

TEST_P(ValueLinesLoop, TiesZerosMissingMarkerSubnormalsInfinitiesAndNaN) {
  const auto loop = this->loop();
  SKIP_IF_ABSENT(loop);
  expect_as_reference(loop, special_values());
}

TEST_P(ValueLinesLoop, StrideThroughAllBitPatterns) {
  const auto loop = this->loop();
  SKIP_IF_ABSENT(loop);
  expect_as_reference(loop, strided_sweep());
}

// Runs of every length up to past a block of lines, starting at every offset of a group, with
// the library's lines (ties, subnormals) mixed in at every position.
TEST_P(ValueLinesLoop, RunsOfEveryLengthAndOffset) {
  const auto loop = this->loop();
  SKIP_IF_ABSENT(loop);
  std::vector<float> values;
  std::uint32_t state = 99;
  for (int i = 0; i < 700; ++i) {
    state = state * 1664525u + 1013904223u;
    values.push_back(i % 5 == 0    ? 0.0f
                     : i % 9 == 0  ? 256.0625f
                     : i % 23 == 0 ? std::numeric_limits<float>::denorm_min()
                                   : 200.0f + static_cast<float>(state % 20000) / 128.0f);
  }
  for (std::size_t start = 0; start < 17; ++start) {
    for (std::size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 31, 255, 256, 257, 511, 513, 683}) {
      if (start + count > values.size()) continue;
      const std::vector<float> part(values.begin() + static_cast<std::ptrdiff_t>(start),
                                    values.begin() + static_cast<std::ptrdiff_t>(start + count));
      ASSERT_EQ(loop_text(loop, part), reference_text(part)) << "start " << start << " count " << count;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, ValueLinesLoop,
                         testing::Values(VectorUnit::portable, VectorUnit::avx2, VectorUnit::avx512),
                         [](const auto& info) {
                           return info.param == VectorUnit::portable ? std::string("Portable")
                                  : info.param == VectorUnit::avx2   ? std::string("AVX2")
                                                                     : std::string("AVX512");
                         });

}  // namespace
