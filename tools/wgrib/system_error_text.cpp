/*
 * Joins an action, a quoted path and the generic category's text for an errno value into one
 * message.
 */
#include "wgrib/system_error_text.h"

#include <system_error>

namespace wgrib {

std::string describe_system_error(const std::string& what, const std::string& path, int error_number) {
  return what + " '" + path + "': " + std::generic_category().message(error_number);
}

}  // namespace wgrib
