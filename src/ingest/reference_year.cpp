#include "ingest/reference_year.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace quillmere::ingest {

std::optional<std::int32_t> grib1_reference_year(const std::string& path, std::int64_t offset) {
  if (offset < 0) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Section 0 ("GRIB", the length in three octets, the edition), then the product definition
  // section, whose octet 13 is the year of century (1..100) and octet 25 the century.
  constexpr std::size_t kIndicator = 8;
  constexpr std::size_t kYearOfCentury = kIndicator + 12;
  constexpr std::size_t kCentury = kIndicator + 24;
  std::array<unsigned char, kCentury + 1> octets{};
  const ssize_t n = ::pread(fd, octets.data(), octets.size(), offset);
  ::close(fd);
  if (n != static_cast<ssize_t>(octets.size())) return std::nullopt;
  if (octets[0] != 'G' || octets[1] != 'R' || octets[2] != 'I' || octets[3] != 'B' || octets[7] != 1) {
    return std::nullopt;
  }
  const std::int32_t century = octets[kCentury];
  const std::int32_t year_of_century = octets[kYearOfCentury];
  if (century < 1 || year_of_century > 100) return std::nullopt;
  // The year 2000 is century 20, year 100, or (as some encoders write it) century 21, year 0.
  return (century - 1) * 100 + year_of_century;
}

}  // namespace quillmere::ingest
