#pragma once
// Fixed-length texts: the program's names, keys and codes are blank-padded to their length
// and compared over the whole of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

// `text` cut or blank-padded to `length` characters.
std::string padded(std::string_view text, std::size_t length);

// `text` without the blanks at its end.
std::string_view trim_trailing_blanks(std::string_view text);

}  // namespace quillmere
