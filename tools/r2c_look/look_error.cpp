/*
 * Holds an error's file and line and prefixes them to its message when reported.
 */
#include "look_error.h"

#include <utility>

namespace r2c_look {

LookError::LookError(std::string file, std::int64_t line, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)), line_(line) {}

std::string LookError::report() const {
  std::string out;
  // An empty file name drops the line number too, since that number alone names nothing.
  if (!file_.empty()) {
    out += file_;
    if (line_ > 0) out += ", line " + std::to_string(line_);
    out += ": ";
  }
  return out + what();
}

}  // namespace r2c_look
