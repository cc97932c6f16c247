#pragma once
// What --version tells: the project's version, and the source revision it was built from.

#include <string>
#include <string_view>

namespace quillmere {

// "1.0", from the project's CMake version.
std::string_view project_version();

// The revision of the sources ("1a2b3c4", "-dirty" when they had changes), or "" when the
// build did not come from a git checkout.
std::string_view source_revision();

// "<program> (quillmere 1.0, revision 1a2b3c4)": the version line of the project's tools.
std::string tool_version(std::string_view program);

}  // namespace quillmere
