#pragma once

#include <stdexcept>
#include <string>

namespace wgrib {

// A failure that ends the dump; what() is the complete message for the user
// and names the file concerned.
class DumpError : public std::runtime_error {
 public:
  explicit DumpError(const std::string& message) : std::runtime_error(message) {}
};

// "cannot open 'x': No such file or directory": a message naming `path` and
// the system's reason for `error_number`.
std::string describe_system_error(const std::string& what, const std::string& path, int error_number);

}  // namespace wgrib
