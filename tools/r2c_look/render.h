#pragma once
// Draws one grid as a picture: title (file name, frame and date), the map with one
// block of pixels per cell, north up and west left whatever the file's row order, and a
// colour bar with its values and the legend.

#include <string>

#include "colour_scale.h"
#include "r2c_grid.h"
#include "raster.h"

namespace r2c_look {

// Where the map sits: its top-left pixel is (kMapLeft, kMapTop) for every grid, and it
// is xcount * cell by ycount * cell pixels, framed by a 1-pixel line just outside it.
inline constexpr int kMargin = 12;
inline constexpr int kTextScale = 2;
inline constexpr int kMapLeft = kMargin;
inline constexpr int kMapTop = kMargin + 7 * kTextScale + 12;
inline constexpr Rgb kBackground{255, 255, 255};
inline constexpr Rgb kInk{32, 32, 32};
// Largest picture side drawn, in pixels.
inline constexpr int kMaxSide = 30000;

// Pixels per cell when none is asked for: about 720 pixels across the larger side of the
// grid, between 1 and 24.
int automatic_cell(const GridHeader& header);

// The picture of `grid`, titled with `file_name`, cells of `cell` x `cell` pixels coloured
// by `scale`. The map's top row is the northern edge: the last row of the file when
// yDelta > 0 (rows counted from yOrigin northward), the first when yDelta < 0; its left
// column is the western edge (the last column of the file when xDelta < 0). Throws
// quillmere::Error (without file) when the picture would exceed kMaxSide on a side.
Raster render_picture(const Grid& grid, const std::string& file_name, int cell, const ColourScale& scale);

// Text of a colour-bar value: up to 6 significant digits, no trailing zeros ("2.5", "-40").
std::string value_label(double value);

}  // namespace r2c_look
