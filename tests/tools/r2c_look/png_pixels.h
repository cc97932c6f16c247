#pragma once
// A PNG file decoded with libpng into 8-bit RGB pixels, for checking pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace r2c_look_test {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes per pixel

  Pixel at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Decodes `path`; fails the calling test (ADD_FAILURE) and returns an empty picture
// when it is not a readable PNG.
DecodedPng read_png(const std::string& path);

}  // namespace r2c_look_test
