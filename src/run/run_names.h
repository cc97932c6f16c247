#pragma once
// The names of one run, all taken from its one argument by character position, as in
// glb_2017_pcp.grb: the input file, the variable key, the year text and the frame file.

#include <optional>
#include <string>

#include "base/variable.h"

namespace quillmere::run {

struct RunNames {
  std::string input;                 // characters 1 to 64: the input file name, blank-padded
  std::string APP;                   // characters 10 to 12, "pcp" and "tmp" made upper case, as echoed
  std::optional<Variable> variable;  // of that key; nothing for a key of neither (the run stops)
  std::string date_Key;              // characters 5 to 8, then four blanks: the year text
  std::string frame_file;            // "glb_<year text>_pcp.r2c" (or _tmp); empty for a key of neither
};

// The names in `argument`, read as its first 72 characters, blank-padded.
RunNames split_argument(const std::string& argument);

}  // namespace quillmere::run
