#pragma once
// The shortest text that reads back as a number (std::to_chars), for messages and comments that
// quote a value as it was written or read: "0.0625", "-110", never "-0".

#include <charconv>
#include <string>

namespace quillmere {

template <typename Number>
std::string shortest_text(Number value) {
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace quillmere
