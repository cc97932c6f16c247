#pragma once
// Latitude and longitude ticks along the map's edges, placed from the grid the header
// describes, at a round step wide enough apart that their labels never overlap.

#include <cstdint>
#include <string>
#include <vector>

#include "r2c_look/r2c_names.h"

namespace r2c_look {

struct AxisTick {
  // Pixels from the map's western edge (longitude) or northern edge (latitude) to the
  // pixel that holds the tick's degree: 0 .. the map's width or height.
  int offset = 0;
  std::string label;  // "40N", "99.5W", "0", "180"
};

struct AxisTicks {
  std::int32_t step = 0;  // hundredths of a degree between ticks; 0 when no step fits
  std::vector<AxisTick> ticks;
};

// Steps tried, finest first, in hundredths of a degree: 0.01 to 0.5 for small basins,
// then 1, 2, 5, 10, 15, 30, 45 and 90 degrees.
inline constexpr std::int32_t kTickSteps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000, 1500, 3000, 4500, 9000};

// The finest step whose labels, drawn with the built-in font at `text_scale`, keep a
// clear gap between them, and its ticks: longitudes across the map (labels centred
// under their tick), latitudes down it (labels beside their tick, one label height
// apart at least). The map is `cell` pixels per cell, north up and west left whatever
// the signs of xDelta and yDelta. Latitudes beyond the poles get no tick; a grid too
// small on the picture for any step gets none on that axis.
AxisTicks longitude_ticks(const GridHeader& header, int cell, int text_scale);
AxisTicks latitude_ticks(const GridHeader& header, int cell, int text_scale);

// Labels of a degree given in hundredths: "110W", "99.75E", "0" and "180" (longitudes
// are taken round to -180..180), "40N", "0.5S", "0".
std::string longitude_label(std::int64_t hundredths);
std::string latitude_label(std::int64_t hundredths);

}  // namespace r2c_look
