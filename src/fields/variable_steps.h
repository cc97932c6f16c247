#pragma once
// The steps that make a grid of one variable into frame values, each in one pass over the
// grid: the scale factor, then the variable's own step. They count what the warnings at the
// end of a run tell.

#include <cstdint>
#include <string_view>

#include "fields/grid.h"

namespace quillmere::fields {

inline constexpr float kMissingThreshold = 999.0f;
inline constexpr float kMissingMarker = -1.0f;
inline constexpr float kKelvinOffset = -273.15f;  // its float value, -273.149994
inline constexpr float kTemperatureLimit = 100.0f;
inline constexpr float kDecodedMissing = 9.999e20f;  // the decoder's mark of a missing cell

// What the steps saw, summed over the frames of a run.
struct StepCounts {
  std::int64_t frames = 0;
  std::int64_t values = 0;
  // Temperature runs: the values of the first frame, and of those the values as decoded times the
  // scale above 150 and below 100 (kelvin or not?); the values limited to [-100, 100] in all
  // frames, and of those the decoder's missing marks.
  std::int64_t first_frame_values = 0;
  std::int64_t above_150 = 0;
  std::int64_t below_100 = 0;
  std::int64_t limited = 0;
  std::int64_t limited_missing = 0;
  // Precipitation runs: the cells written as missing (-1) and the frames that hold one.
  std::int64_t missing = 0;
  std::int64_t frames_with_missing = 0;
};

// What the values of frame 1 of a temperature run say of its kelvin code: more than half of
// them (scaled, as decoded, every cell counted) above 150 look like kelvin, which only the code
// "dK" converts; more than half below 100 look like degrees Celsius already, from which "dK"
// would take 273.15.
enum class KelvinHint { none, looks_kelvin, looks_celsius };
KelvinHint first_frame_kelvin_hint(const StepCounts& counts, std::string_view kelvin_code);

// Precipitation: every value times `scale` (one float multiplication), values of 999 or more
// then become -1 (missing), and SUM += VAL cell by cell, so a total carries the rounding of
// float addition in frame order.
void precipitation_step(Grid& VAL, Grid& SUM, float scale, StepCounts& counts);

// Temperature: every value times `scale`, kelvin to degrees Celsius only when `kelvin_code` is
// exactly "dK", then every value limited to [-100, 100].
void temperature_step(Grid& VAL, float scale, std::string_view kelvin_code, StepCounts& counts);

}  // namespace quillmere::fields
