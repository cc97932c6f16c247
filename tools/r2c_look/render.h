#pragma once
// Draws one grid as a picture: title (file name, frame and date), the map with one
// block of pixels per cell, north up and west left whatever the file's row order, with
// latitude and longitude ticks, and a colour bar with its values and the legend.

#include <string>

#include "r2c_look/bitmap_font.h"
#include "r2c_look/colour_scale.h"
#include "r2c_look/r2c_names.h"
#include "r2c_look/raster.h"

namespace r2c_look {

// Where the map sits: its top-left pixel is (kMapLeft, kMapTop) for every grid, and it
// is xcount * cell by ycount * cell pixels, framed by a 1-pixel line just outside it.
// Latitude ticks stand out of the frame's left side and longitude ticks out of its
// bottom, kTickLength pixels long, their labels beyond them: the left margin holds the
// widest latitude label ("89.75N"), the right one half the widest longitude label
// ("179.75W", centred on a tick at the eastern edge), so the map's place and the
// picture's width depend on the grid's size only.
inline constexpr int kMargin = 12;
inline constexpr int kTextScale = 2;
inline constexpr int kTickLength = 6;
inline constexpr int kTickLabelGap = 4;
// Pixels across a label of `characters` characters.
constexpr int label_room(int characters) {
  return (characters * kGlyphAdvance - (kGlyphAdvance - kGlyphWidth)) * kTextScale;
}
inline constexpr int kMapLeft = kMargin + label_room(6) + kTickLabelGap + kTickLength + 1;
inline constexpr int kMapRightMargin = kMargin + label_room(7) / 2;
// Under the title, with room for half a latitude label over the map's top edge.
inline constexpr int kMapTop = kMargin + 7 * kTextScale + 16;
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
