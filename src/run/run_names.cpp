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
  if (names.APP == "pcp") names.APP = "PCP";
  if (names.APP == "tmp") names.APP = "TMP";
  names.date_Key = padded(buf.substr(4, 4), 8);
  const char* suffix = names.APP == "PCP" ? "_pcp.r2c" : names.APP == "TMP" ? "_tmp.r2c" : nullptr;
  if (suffix != nullptr) names.frame_file = "glb_" + names.date_Key.substr(0, 4) + suffix;
  return names;
}

}  // namespace quillmere::run
