#pragma once
// Whether two paths name one file, by device and inode (through links, whatever the spelling:
// in.grb, ./in.grb, an absolute path, a hard link), so that no program writes over its own input.

#include <string>

namespace quillmere {

// False when either cannot be looked at (an output not yet made).
bool same_file(const std::string& a, const std::string& b);

}  // namespace quillmere
