#pragma once
// The names of one run, all taken from its one argument: the input file as typed, and, by
// character position in the input's file name (glb_2017_pcp.grb), the variable key, the year
// text and the frame file. The file name is the argument's last path component, so that
// ../data/glb_2017_pcp.grb converts as glb_2017_pcp.grb does; the outputs are written in the
// working folder all the same.

#include <optional>
#include <string>

#include "base/variable.h"

namespace quillmere::run {

struct RunNames {
  std::string input;                 // the input file: a path as typed, a bare name's first 64 characters
  std::string file_name;             // its last path component (the whole argument when it has no '/')
  std::string APP;                   // characters 10 to 12, "pcp" and "tmp" made upper case, as echoed
  std::optional<Variable> variable;  // of that key; nothing for a key of neither (the run stops)
  std::string date_Key;              // characters 5 to 8, then four blanks: the year text
  std::string frame_file;            // "glb_<year text>_pcp.r2c" (or _tmp); empty for a key of neither
};

// The names in `argument`: the key and year text from its file name read as 72 characters,
// blank-padded.
RunNames split_argument(const std::string& argument);

// Where in the argument characters `first` to `last` of the file name are, for messages:
// "argument characters 10 to 12" for a bare name, "characters 10 to 12 of the file name
// glb_2017_pcp.grb" for a path.
std::string name_characters(const RunNames& names, int first, int last);

}  // namespace quillmere::run
