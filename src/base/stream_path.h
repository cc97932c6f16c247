#pragma once
// Whether a path names, itself or through links, a terminal, a pipe or another character device
// (-o /dev/stdout, /dev/null): an output there is written in place, never made anew.

#include <string>

namespace quillmere {

bool names_a_stream(const std::string& path);

}  // namespace quillmere
