#pragma once

#include <string>

namespace wgrib {

// "cannot open 'x': No such file or directory": a message naming `path` and
// the system's reason for `error_number`.
std::string describe_system_error(const std::string& what, const std::string& path, int error_number);

}  // namespace wgrib
