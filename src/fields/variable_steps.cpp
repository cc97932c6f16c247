#include "fields/variable_steps.h"

#include <algorithm>

namespace quillmere::fields {

void precipitation_step(Grid& VAL, Grid& SUM, float scale, StepCounts& counts) {
  const std::span<float> values = VAL.cells();
  const std::span<float> totals = SUM.cells();
  std::int32_t missing = 0;  // a frame holds fewer than 2^31 cells
  for (std::size_t k = 0; k < values.size(); ++k) {
    float v = values[k] * scale;
    const bool is_missing = v >= kMissingThreshold;
    missing += is_missing;
    v = is_missing ? kMissingMarker : v;
    values[k] = v;
    totals[k] = totals[k] + v;
  }
  ++counts.frames;
  counts.values += static_cast<std::int64_t>(values.size());
  counts.missing += missing;
  counts.frames_with_missing += missing > 0;
}

namespace {

// The temperature loop for a kelvin code of "dK" (`kelvin`) or another, which counts the values
// above 150 and below 100 when `units_seen` (the first frame only: the units are those of every
// frame). Comparisons are counted as 0 or 1 with no branch, so that the loop is vectorised.
template <bool kelvin, bool units_seen>
void temperature_values(std::span<float> values, float scale, StepCounts& counts) {
  std::int32_t above = 0;  // a frame holds fewer than 2^31 cells
  std::int32_t below = 0;
  std::int32_t beyond = 0;
  std::int32_t beyond_missing = 0;
  for (float& cell : values) {
    const float decoded = cell;
    float v = decoded * scale;
    if constexpr (units_seen) {
      above += v > 150.0f;
      below += v < 100.0f;
    }
    if constexpr (kelvin) v = v + kKelvinOffset;
    const std::int32_t is_limited = (v > kTemperatureLimit) | (v < -kTemperatureLimit);
    beyond += is_limited;
    beyond_missing += is_limited & (decoded >= kDecodedMissing);
    v = std::min(v, kTemperatureLimit);
    v = std::max(v, -kTemperatureLimit);
    cell = v;
  }
  counts.above_150 += above;
  counts.below_100 += below;
  counts.limited += beyond;
  counts.limited_missing += beyond_missing;
}

}  // namespace

KelvinHint first_frame_kelvin_hint(const StepCounts& counts, std::string_view kelvin_code) {
  const std::int64_t seen = counts.first_frame_values;
  const bool kelvin = kelvin_code == "dK";
  if (!kelvin && counts.above_150 * 2 > seen) return KelvinHint::looks_kelvin;
  if (kelvin && counts.below_100 * 2 > seen) return KelvinHint::looks_celsius;
  return KelvinHint::none;
}

void temperature_step(Grid& VAL, float scale, std::string_view kelvin_code, StepCounts& counts) {
  const std::span<float> values = VAL.cells();
  const bool kelvin = kelvin_code == "dK";
  if (counts.frames == 0) {
    counts.first_frame_values = static_cast<std::int64_t>(values.size());
    kelvin ? temperature_values<true, true>(values, scale, counts)
           : temperature_values<false, true>(values, scale, counts);
  } else {
    kelvin ? temperature_values<true, false>(values, scale, counts)
           : temperature_values<false, false>(values, scale, counts);
  }
  ++counts.frames;
  counts.values += static_cast<std::int64_t>(values.size());
}

}  // namespace quillmere::fields
