/*
 * Decodes a PNG through libpng's simplified API into packed 8-bit RGB rows; either read step
 * failing fails the test and returns an empty picture.
 */
#include "png_pixels.h"

#include <gtest/gtest.h>
#include <png.h>

namespace r2c_look_test {

DecodedPng read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  // Set before PNG_IMAGE_SIZE so the buffer holds 3 bytes a pixel, the layout DecodedPng::at
  // indexes.
  image.format = PNG_FORMAT_RGB;
  DecodedPng out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    return {};
  }
  return out;
}

}  // namespace r2c_look_test
