/*
 * Reads at most the first eight bytes of an input and turns a NetCDF or GRIB2 signature into a
 * note with a conversion command, with the file name quoted through shell_word inside the command.
 */
#include "grib/other_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "base/shell_word.h"

namespace quillmere::grib {

std::string other_format_note(const std::string& input_name) {
  char head[8] = {};
  // O_NONBLOCK keeps the open from waiting on a FIFO; any failure to open gives an empty note.
  const int fd = ::open(input_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  const std::string_view bytes(head, got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::string word = shell_word(input_name);
  // Classic NetCDF ("CDF" and its format: 1, 2 or 5), and NetCDF-4, which is HDF5.
  if ((bytes.size() >= 4 && bytes.starts_with("CDF") && (head[3] == 1 || head[3] == 2 || head[3] == 5)) ||
      bytes == std::string_view("\x89HDF\r\n\x1a\n", 8)) {
    return input_name + " is a NetCDF file, not GRIB: `cdo -f grb copy " + word +
           " OUT.grb` makes GRIB edition 1 of it";
  }
  if (bytes.size() == 8 && bytes.starts_with("GRIB") && head[7] == 2) {
    return input_name + " is GRIB edition 2, and quillmere converts GRIB1: `grib_set -s edition=1 " + word +
           " OUT.grb` converts it";
  }
  return "";
}

}  // namespace quillmere::grib
