#pragma once
// The grids the micro-benchmarks run over: one 1-degree global field (360 x 181 values) of
// each kind of data the dump holds, the same in every run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_grids {

inline constexpr std::size_t kCells = 360 * 181;

// A small deterministic generator (xorshift), so every run sees the same values.
class Noise {
 public:
  double next() {  // uniform in [0, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }

 private:
  std::uint64_t state_ = 0x9e3779b97f4a7c15u;
};

// 2 m temperature in kelvin: a latitude profile plus noise, packed to 0.01 K, as the
// decoder reads it back as float.
inline std::vector<float> kelvin_grid() {
  Noise noise;
  std::vector<float> values(kCells);
  for (std::size_t i = 0; i < kCells; ++i) {
    const double latitude = 90.0 - static_cast<double>(i / 360);
    const double kelvin = 250.0 + 50.0 * std::cos(latitude * 0.0174533) + 8.0 * noise.next();
    values[i] = static_cast<float>(std::round(kelvin * 100.0) / 100.0);
  }
  return values;
}

// Precipitation in mm: mostly dry, light rain elsewhere, and 2 % of the points missing by
// the bitmap (9.999e+20 in the dump).
inline std::vector<float> precipitation_grid() {
  Noise noise;
  std::vector<float> values(kCells);
  for (float& v : values) {
    const double u = noise.next();
    v = u < 0.02 ? 9.999e20f : u < 0.75 ? 0.0f : static_cast<float>(std::exp(8.0 * noise.next() - 6.0));
  }
  return values;
}

// Precipitation in mm as a day of weather systems leaves it: dry wherever a smooth pattern of
// systems is below its middle, so that about half the points are 0 and they come in runs along
// the rows, as dry regions do in real dumps; light to heavy rain, to 0.001 mm, elsewhere.
inline std::vector<float> dry_regions_grid() {
  Noise noise;
  std::vector<float> values(kCells);
  for (std::size_t i = 0; i < kCells; ++i) {
    const double longitude = static_cast<double>(i % 360) * 0.0174533;
    const double latitude = (90.0 - static_cast<double>(i / 360)) * 0.0174533;
    const double systems = std::sin(3.0 * longitude + 2.0 * latitude) +
                           0.7 * std::sin(5.0 * longitude - 3.0 * latitude + 1.0) + 0.5 * std::cos(7.0 * latitude);
    const double rain = std::round(std::exp(7.0 * noise.next() - 4.0) * 1000.0) / 1000.0;
    values[i] = systems < 0.0 ? 0.0f : static_cast<float>(std::max(rain, 0.001));
  }
  return values;
}

}  // namespace bench_grids
