#include "r2c_look/png_file.h"

#include <png.h>

#include <filesystem>
#include <system_error>

#include "base/error.h"

namespace r2c_look {

void write_png(const std::string& path, const Raster& picture) {
  const std::string part = path + ".part";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width());
  image.height = static_cast<png_uint_32>(picture.height());
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, part.c_str(), 0, picture.bytes().data(),
                                         static_cast<png_int_32>(picture.width() * 3), nullptr);
  if (ok == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw quillmere::Error::at_line(path, 0, "cannot write the PNG file: " + why);
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw quillmere::Error::at_line(path, 0, "cannot write the PNG file: " + ec.message());
  }
}

}  // namespace r2c_look
