#include "grib/cut_message.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quillmere::grib {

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
  return "truncated: the file ends inside the message that starts at byte " + std::to_string(*at) +
         " (a download or copy cut short): download it again";
}

}  // namespace quillmere::grib
