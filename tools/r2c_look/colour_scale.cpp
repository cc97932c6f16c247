/*
 * Decides what each cell shows and which colour it gets. classify sorts a cell into too wide,
 * missing or value. for_grid scans only the value cells for the largest value, or the largest
 * magnitude for temperature, rounds it up with nice_ceiling and fixes the scale's ends. colour
 * then blends between neighbouring stops of one of two nine-stop palettes, and ticks spaces the
 * bar's five labels evenly between the ends.
 */
#include "r2c_look/colour_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace r2c_look {
namespace {

// Sequential stops, pale yellow (dry) through green and blue to dark navy (wettest),
// after the ColorBrewer YlGnBu scheme: ordered in lightness, readable in grey print,
// and far from the missing grey.
constexpr std::array<Rgb, 9> kWet = {{{255, 255, 217},
                                      {237, 248, 177},
                                      {199, 233, 180},
                                      {127, 205, 187},
                                      {65, 182, 196},
                                      {29, 145, 192},
                                      {34, 94, 168},
                                      {37, 52, 148},
                                      {8, 29, 88}}};

// Diverging stops, dark blue (cold) through white (0) to dark red (hot), after the
// ColorBrewer RdBu scheme.
constexpr std::array<Rgb, 9> kWarm = {{{33, 102, 172},
                                       {67, 147, 195},
                                       {146, 197, 222},
                                       {209, 229, 240},
                                       {247, 247, 247},
                                       {253, 219, 199},
                                       {244, 165, 130},
                                       {214, 96, 77},
                                       {178, 24, 43}}};

// t is clamped to 0..1 and spread over N - 1 segments. Example with N = 9: t = 0.3 gives at = 2.4,
// so i = 2 and f = 0.4, which is 40% of the way from stop 2 to stop 3.
template <std::size_t N>
Rgb interpolate(const std::array<Rgb, N>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double at = t * static_cast<double>(N - 1);
  // Capping i at N - 2 keeps stops[i + 1] in range when t = 1: then at = 8, i = 7 and f = 1, which
  // yields the last stop exactly.
  const auto i = std::min(static_cast<std::size_t>(at), N - 2);
  const double f = at - static_cast<double>(i);
  const auto mix = [f](std::uint8_t a, std::uint8_t b) {
    // The mix lies between a and b, so after rounding it always fits in a byte.
    return static_cast<std::uint8_t>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * f));
  };
  return {mix(stops[i].r, stops[i + 1].r), mix(stops[i].g, stops[i + 1].g), mix(stops[i].b, stops[i + 1].b)};
}

}  // namespace

CellClass classify(const Grid& grid, std::int32_t file_row, std::int32_t column) {
  // The too-wide test comes first, so a "********" cell is never read as a value or as missing.
  if (grid.is_too_wide(file_row, column)) return CellClass::too_wide;
  if (grid.header.variable == Variable::precipitation) {
    const float value = grid.at(file_row, column);
    // Frame files need exactly -1.0 to mark a missing cell. Total files treat any negative value
    // as missing. Temperature cells never take this branch.
    if (grid.header.kind == FileKind::frames ? value == -1.0f : value < 0.0f) return CellClass::missing;
  }
  return CellClass::value;
}

double nice_ceiling(double value) {
  // The negated test also sends NaN, along with zero and negatives, to 1.
  if (!(value > 0)) return 1;
  // Raising tiny values to 1e-3 keeps log10 finite.
  value = std::max(value, 1e-3);
  // power is the decade at or below value. Example: 37 gives power 10 and steps 10 and 20 fail, so
  // the result is 5 × 10 = 50. An input of 250 returns 250 itself, from 2.5 × 100.
  double power = std::pow(10.0, std::floor(std::log10(value)));
  for (int guard = 0; guard < 4; ++guard) {
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
      // The 1e-12 slack lets a value that is already round, but off by a rounding error, return
      // itself rather than the next step up.
      if (step * power >= value * (1 - 1e-12)) return step * power;
    }
    power *= 10;
  }
  return value;
}

// Without top, largest starts at 0, so a grid with no value cells, or none above 0, falls to
// nice_ceiling(0) = 1.
ColourScale ColourScale::for_grid(const Grid& grid, std::optional<double> top) {
  ColourScale scale;
  scale.variable_ = grid.header.variable;
  if (!top) {
    double largest = 0;
    for (std::int32_t row = 0; row < grid.header.ycount; ++row) {
      for (std::int32_t column = 0; column < grid.header.xcount; ++column) {
        if (classify(grid, row, column) != CellClass::value) continue;
        const double v = grid.at(row, column);
        largest = std::max(largest, scale.variable_ == Variable::temperature ? std::fabs(v) : v);
      }
    }
    top = nice_ceiling(largest);
  }
  scale.high_ = *top;
  // Making temperature symmetric puts 0 at t = 0.5, the middle stop. Example: top 20 and value 5
  // give t = 25 / 40 = 0.625.
  scale.low_ = scale.variable_ == Variable::temperature ? -*top : 0.0;
  return scale;
}

Rgb ColourScale::colour(double value) const {
  const double t = (value - low_) / (high_ - low_);
  return variable_ == Variable::temperature ? interpolate(kWarm, t) : interpolate(kWet, t);
}

std::vector<double> ColourScale::ticks() const {
  std::vector<double> out;
  // For -20..20 this gives -20, -10, 0, 10 and 20.
  for (int i = 0; i <= 4; ++i) out.push_back(low_ + (high_ - low_) * i / 4.0);
  return out;
}

}  // namespace r2c_look
