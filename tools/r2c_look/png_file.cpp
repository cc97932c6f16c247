/*
 * Turns a raster into PNG bytes in memory and sends them to their destination. png_bytes calls
 * libpng's simplified writer twice: once with no buffer, to learn the size, then into a vector of
 * that size. write_png opens a path that is a stream directly. Every other path goes through an
 * OutputTarget, which puts the file in place only on commit.
 */
#include "r2c_look/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/stream_path.h"
#include "output/output_target.h"

namespace r2c_look {
namespace {

// The PNG's bytes, made in memory: a picture is a few megabytes at most.
std::vector<unsigned char> png_bytes(const std::string& path, const Raster& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width());
  image.height = static_cast<png_uint_32>(picture.height());
  image.format = PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(picture.width() * 3);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed in size.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.bytes().data(), stride, nullptr) == 0) {
    // The message lives in the image struct, so it is copied before the image is freed.
    const std::string why = image.message;
    png_image_free(&image);
    throw quillmere::Error::at_line(path, 0, "cannot write the PNG file: " + why);
  }
  std::vector<unsigned char> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.bytes().data(), stride, nullptr) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    throw quillmere::Error::at_line(path, 0, "cannot write the PNG file: " + why);
  }
  // The second call sets size to the bytes actually written, and the vector is trimmed to that.
  bytes.resize(size);
  return bytes;
}

}  // namespace

void write_png(const std::string& path, const Raster& picture) {
  const std::vector<unsigned char> bytes = png_bytes(path, picture);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A stream is opened without O_CREAT or O_TRUNC, so an existing device or pipe is written in
  // place. "-" takes the OutputTarget path.
  if (path != "-" && quillmere::names_a_stream(path)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      throw quillmere::Error::at_line(path, 0, std::string("cannot open for writing: ") + std::strerror(errno));
    }
    quillmere::output::Sink sink = quillmere::output::Sink::adopt_file(fd, path);
    sink.write(text);
    sink.close();
    return;
  }
  quillmere::output::OutputTarget file = quillmere::output::OutputTarget::open(path);
  file.sink().write(text);
  // Commit comes only after the whole write. An exception from write skips it, and the staged file
  // is never put in place.
  file.commit();
}

}  // namespace r2c_look
