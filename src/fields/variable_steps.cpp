#include "fields/variable_steps.h"

#include <algorithm>

namespace quillmere::fields {

void scale_values(Grid& VAL, float scale) {
  for (float& v : VAL.cells()) v = v * scale;
}

void precipitation_step(Grid& VAL, Grid& SUM) {
  const std::span<float> values = VAL.cells();
  const std::span<float> totals = SUM.cells();
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k] >= kMissingThreshold) values[k] = kMissingMarker;
    totals[k] = totals[k] + values[k];
  }
}

void temperature_step(Grid& VAL, std::string_view kelvin_code) {
  const bool kelvin = kelvin_code == "dK";
  for (float& v : VAL.cells()) {
    if (kelvin) v = v + kKelvinOffset;
    v = std::min(v, kTemperatureLimit);
    v = std::max(v, -kTemperatureLimit);
  }
}

}  // namespace quillmere::fields
