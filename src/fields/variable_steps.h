#pragma once
// The steps that make a grid of one variable into frame values.

#include <string_view>

#include "fields/grid.h"

namespace quillmere::fields {

inline constexpr float kMissingThreshold = 999.0f;
inline constexpr float kMissingMarker = -1.0f;
inline constexpr float kKelvinOffset = -273.15f;  // its float value, -273.149994
inline constexpr float kTemperatureLimit = 100.0f;

// Every value times `scale`, one float multiplication each.
void scale_values(Grid& VAL, float scale);

// Precipitation: values of 999 or more become -1 (missing), then SUM += VAL cell by cell,
// so a total carries the rounding of float addition in frame order.
void precipitation_step(Grid& VAL, Grid& SUM);

// Temperature: kelvin to degrees Celsius only when `kelvin_code` is exactly "dK", then every
// value limited to [-100, 100].
void temperature_step(Grid& VAL, std::string_view kelvin_code);

}  // namespace quillmere::fields
