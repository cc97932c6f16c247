#pragma once
// The one error type of r2c-look: what failed, in which file and at which line.
// Thrown by any step, caught in main, which prints it and exits non-zero.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace r2c_look {

class LookError : public std::runtime_error {
 public:
  // `file` may be empty when no file is involved; `line` is 0 when no line applies.
  LookError(std::string file, std::int64_t line, const std::string& what);

  const std::string& file() const { return file_; }
  std::int64_t line() const { return line_; }

  // "file, line N: what", "file: what" or "what".
  std::string report() const;

 private:
  std::string file_;
  std::int64_t line_;
};

}  // namespace r2c_look
