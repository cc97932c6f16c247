#pragma once
// Colours of the cells: a sequential scale from dry to wet for precipitation (missing
// cells grey) and a diverging scale around 0 degrees C for temperature.

#include <cstdint>
#include <optional>
#include <vector>

#include "r2c_look/r2c_names.h"

namespace r2c_look {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kMissingColour{150, 150, 150};
inline constexpr Rgb kTooWideColour{0, 0, 0};

// What a cell of `grid` shows.
enum class CellClass { value, missing, too_wide };

// Precipitation frames mark a missing cell with -1.000; a yearly total of a cell missing
// in any frame is reduced by 1 for each such frame, so a negative total is shown missing
// too. Temperatures have no missing mark. "********" is too wide whatever the variable.
CellClass classify(const Grid& grid, std::int32_t file_row, std::int32_t column);

class ColourScale {
 public:
  // A scale for `grid`: precipitation from 0 up to `top`, temperature from -`top` to
  // +`top` (white at 0). Without `top`, the smallest of 1, 2, 2.5, 5 times a power of ten
  // at or above the largest value shown (for temperature: the largest magnitude), at least 1.
  static ColourScale for_grid(const Grid& grid, std::optional<double> top);

  Variable variable() const { return variable_; }
  double low() const { return low_; }
  double high() const { return high_; }

  // The colour of `value`, clamped to the ends of the scale.
  Rgb colour(double value) const;

  // Values labelled on the colour bar, from low() to high() (five of them).
  std::vector<double> ticks() const;

 private:
  Variable variable_ = Variable::precipitation;
  double low_ = 0;
  double high_ = 1;
};

// The smallest of 1, 2, 2.5, 5 times a power of ten that is >= `value` (>= 1e-3);
// 1 for a `value` of 0 or less.
double nice_ceiling(double value);

}  // namespace r2c_look
