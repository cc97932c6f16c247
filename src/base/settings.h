#pragma once
// The programs' environment settings (the record check mode, the side files' names, the fixed
// clock, the vector-unit switches) are read once, in main, and passed down as values: nothing
// below main looks at the environment, so that a test hands a unit the values it tests. Each
// setting is read through a lookup, the process's environment in main, a table in tests.

#include <cstdlib>
#include <functional>
#include <string_view>

namespace quillmere {

// The text of the setting of that name, or nullptr when it is not set.
using SettingLookup = std::function<const char*(const char* name)>;

// The lookup that main passes: the process's environment.
inline const char* process_environment(const char* name) { return std::getenv(name); }

// The text of setting `name`; empty when it is not set, an empty setting being as good as none.
inline std::string_view setting_text(const SettingLookup& lookup, const char* name) {
  const char* text = lookup(name);
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace quillmere
