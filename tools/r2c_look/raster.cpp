/*
 * Keeps an RGB picture as one flat byte vector, three bytes per pixel and row after row from the
 * top. fill is the one step that writes pixels, and it clips each rectangle to the picture. The
 * constructor paints the background through fill, and text draws each '#' of a glyph as a
 * scale-by-scale square through fill too.
 */
#include "r2c_look/raster.h"

#include <algorithm>

#include "r2c_look/bitmap_font.h"

namespace r2c_look {

Raster::Raster(int width, int height, Rgb background)
    : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
  fill(0, 0, width, height, background);
}

Rgb Raster::pixel(int x, int y) const {
  // Offset of the pixel's red byte is (y * width + x) * 3, so (1, 2) in a 10-wide picture starts
  // at byte 63; x must lie in [0, width) and y in [0, height).
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {bytes_[at], bytes_[at + 1], bytes_[at + 2]};
}

void Raster::fill(int x, int y, int w, int h, Rgb colour) {
  // A rectangle partly off the picture keeps only its inside part. One wholly off it leaves x1 <=
  // x0 or y1 <= y0, so neither loop runs.
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_);
  const int y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row) {
    auto* p =
        &bytes_[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0)) * 3];
    for (int col = x0; col < x1; ++col) {
      *p++ = colour.r;
      *p++ = colour.g;
      *p++ = colour.b;
    }
  }
}

void Raster::text(int x, int y, std::string_view text, int scale, Rgb colour) {
  for (const char c : text) {
    const auto& rows = glyph(c);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        if (rows[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#') {
          fill(x + gx * scale, y + gy * scale, scale, scale, colour);
        }
      }
    }
    // The pen moves kGlyphAdvance font pixels times scale for every character, blank or not.
    x += kGlyphAdvance * scale;
  }
}

}  // namespace r2c_look
