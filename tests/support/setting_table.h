#pragma once
// The settings a test hands a unit, in place of the environment that main reads them from.

#include <map>
#include <string>

#include "base/settings.h"

namespace quillmere::testing {

// A lookup that finds the settings of `table` and nothing else.
inline SettingLookup setting_table(std::map<std::string, std::string> table) {
  return [table = std::move(table)](const char* name) -> const char* {
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second.c_str();
  };
}

}  // namespace quillmere::testing
