#pragma once
// An RGB picture in memory, 8 bits per channel, rows top to bottom, with the few drawing
// operations the picture needs.

#include <cstdint>
#include <string_view>
#include <vector>

#include "r2c_look/colour_scale.h"

namespace r2c_look {

class Raster {
 public:
  // A `width` x `height` picture filled with `background`.
  Raster(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  // 3 bytes per pixel, width * 3 bytes per row, the top row first.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  Rgb pixel(int x, int y) const;

  // Fills the rectangle, clipped to the picture.
  void fill(int x, int y, int w, int h, Rgb colour);

  // Draws `text` with the built-in font, each font pixel `scale` x `scale`, its top-left
  // corner at (x, y); clipped to the picture.
  void text(int x, int y, std::string_view text, int scale, Rgb colour);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace r2c_look
