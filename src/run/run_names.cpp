#include "run/run_names.h"

#include <string_view>

#include "base/fixed_text.h"

namespace quillmere::run {

RunNames split_argument(const std::string& argument) {
  RunNames names;
  // After the last '/', or the whole argument when it has none.
  names.file_name = argument.substr(argument.rfind('/') + 1);
  // A bare name is read in 64 characters, as it always was; a path, which the name's
  // character positions no longer bound, as typed.
  names.input = names.file_name == argument ? padded(argument, 64) : argument;
  const std::string BUF = padded(names.file_name, 72);
  const std::string_view buf = BUF;
  names.APP = std::string(buf.substr(9, 3));
  names.variable = variable_of_key(names.APP);
  if (names.variable) names.APP = variable_key(*names.variable);
  names.date_Key = padded(buf.substr(4, 4), 8);
  if (names.variable) {
    names.frame_file = "glb_" + names.date_Key.substr(0, 4) + "_" + std::string(file_key(*names.variable)) + ".r2c";
  }
  return names;
}

std::string name_characters(const RunNames& names, int first, int last) {
  const std::string span = std::to_string(first) + " to " + std::to_string(last);
  if (names.input.find('/') == std::string::npos) return "argument characters " + span;
  return "characters " + span + " of the file name " + names.file_name;
}

}  // namespace quillmere::run
