/*
 * stat follows links, and a path it cannot reach gives false.
 */
#include "base/stream_path.h"

#include <sys/stat.h>

namespace quillmere {

bool names_a_stream(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

}  // namespace quillmere
