/*
 * Cuts, pads and trims fixed-length texts.
 */
#include "base/fixed_text.h"

namespace quillmere {

std::string padded(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

// Only spaces are trimmed; an empty or all-blank text gives an empty view.
std::string_view trim_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace quillmere
