#include "grib/cut_message.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere::grib {
namespace {

std::string cut_text(std::int64_t start, const std::string& sizes = "") {
  return "truncated: the file ends inside the message that starts at byte " + std::to_string(start) + sizes +
         " (a download or copy cut short): download it again";
}

// Where ecCodes will find the next message: it skips whatever precedes a "GRIB" (padding, or the
// damaged remains of a message). -1 when no "GRIB" starts before the file's end.
std::int64_t next_message_start(int fd, std::int64_t from) {
  constexpr std::size_t window = 65536;
  std::string bytes(window, '\0');
  for (;;) {
    const ssize_t got = ::pread(fd, bytes.data(), window, from);
    if (got <= 0) return -1;
    const std::string_view held(bytes.data(), std::size_t(got));
    if (const std::size_t at = held.find("GRIB"); at != std::string_view::npos) return from + std::int64_t(at);
    // A "GRIB" may straddle two windows; an opening cut by the file's end is the tail check's.
    if (got < 4) return -1;
    from += got - 3;
  }
}

}  // namespace

std::optional<std::int64_t> cut_message_start(std::FILE* file, std::int64_t end_of_messages) {
  if (std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file);
  if (size <= end_of_messages) return std::nullopt;
  // What follows the last message is padding at most: a few bytes, or a short tail of a cut
  // download. Only its last 64 KiB can hold the start of a message ecCodes did not find.
  const std::int64_t from = std::max<std::int64_t>(end_of_messages, size - 65536);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  if (std::fseek(file, from, SEEK_SET) != 0 || std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
    return std::nullopt;
  }
  const std::string_view bytes(tail);
  if (const std::size_t at = bytes.find("GRIB"); at != std::string_view::npos) return from + std::int64_t(at);
  for (const std::string_view start : {"GRI", "GR", "G"}) {
    if (bytes.ends_with(start)) return size - std::int64_t(start.size());
  }
  return std::nullopt;
}

std::optional<std::string> cut_message_problem(std::FILE* file, std::int64_t end_of_messages) {
  const std::optional<std::int64_t> at = cut_message_start(file, end_of_messages);
  if (!at) return std::nullopt;
  return cut_text(*at);
}

std::optional<std::string> declared_length_problem(std::FILE* file) {
  // Read beside the stream's buffer, so that ecCodes goes on reading where it stands.
  const int fd = ::fileno(file);
  const long position = std::ftell(file);
  struct stat status {};
  if (position < 0 || ::fstat(fd, &status) != 0) return std::nullopt;
  std::int64_t start = position;
  unsigned char header[16];
  ssize_t got = ::pread(fd, header, sizeof header, start);
  if (got <= 0) return std::nullopt;
  std::string_view opening(reinterpret_cast<const char*>(header), std::min<std::size_t>(std::size_t(got), 4));
  if (!std::string_view("GRIB").starts_with(opening)) {
    start = next_message_start(fd, start);
    if (start < 0) return std::nullopt;
    got = ::pread(fd, header, sizeof header, start);
    if (got <= 0) return std::nullopt;
  }
  // No message ends within 16 bytes of its "GRIB".
  if (got < static_cast<ssize_t>(sizeof header)) return cut_text(start);
  std::uint64_t declared = 0;
  if (header[7] == 1 && (header[4] & 0x80) == 0) {
    // Octets 5 to 7. With the top bit set, ECMWF's large messages count in units of 120 bytes,
    // give or take a correction in section 4: left to ecCodes.
    declared = std::uint64_t(header[4]) << 16 | std::uint64_t(header[5]) << 8 | header[6];
  } else if (header[7] >= 2) {
    // GRIB2's octets 9 to 16, which ecCodes reads as the length of any edition but 1 (a damaged
    // edition octet of 3 made it allocate terabytes).
    for (int k = 8; k < 16; ++k) declared = declared << 8 | header[k];
  }
  const std::uint64_t held = std::uint64_t(status.st_size - start);
  if (status.st_size < start || declared <= held) return std::nullopt;
  return cut_text(
      start, ", which declares " + std::to_string(declared) + " bytes where the file holds " + std::to_string(held));
}

}  // namespace quillmere::grib
