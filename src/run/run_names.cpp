#include "run/run_names.h"

#include <string_view>

#include "base/fixed_text.h"

namespace quillmere::run {

RunNames split_argument(const std::string& argument) {
  RunNames names;
  const std::string BUF = padded(argument, 72);
  const std::string_view buf = BUF;
  names.input = std::string(buf.substr(0, 64));
  names.APP = std::string(buf.substr(9, 3));
  names.variable = variable_of_key(names.APP);
  if (names.variable) names.APP = variable_key(*names.variable);
  names.date_Key = padded(buf.substr(4, 4), 8);
  if (names.variable) {
    names.frame_file = "glb_" + names.date_Key.substr(0, 4) + "_" + std::string(file_key(*names.variable)) + ".r2c";
  }
  return names;
}

}  // namespace quillmere::run
