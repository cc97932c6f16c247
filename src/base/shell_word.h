#pragma once
// A file name as a word of a command a message suggests, ready to paste into a shell: as it
// stands when it holds only letters, digits and ._-/+,:@%= (the names of GRIB files), else in
// single quotes.

#include <string>
#include <string_view>

namespace quillmere {

inline std::string shell_word(std::string_view name) {
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789._-/+,:@%=") == std::string_view::npos;
  if (plain && name.front() != '-') return std::string(name);
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace quillmere
