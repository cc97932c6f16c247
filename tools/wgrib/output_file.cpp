#include "wgrib/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/error.h"
#include "base/stream_path.h"
#include "wgrib/system_error_text.h"

namespace wgrib {
namespace {

// "cannot write output file 'temp.txt': No space left on device".
quillmere::Error output_failure(quillmere::WriteStep step, const std::string& path, int error_number) {
  const char* what = step == quillmere::WriteStep::open    ? "cannot create output file"
                     : step == quillmere::WriteStep::write ? "cannot write output file"
                                                           : "cannot close output file";
  return quillmere::Error("", 0, describe_system_error(what, path, error_number));
}

// The dump's file, made anew: never written through a symbolic link, nor into an existing file
// (a name planted between a caller's removal of an earlier dump and this start, which could
// be a link or a hard link to a file of someone else's). A terminal, pipe or other character
// device, itself or through a link (/dev/stdout, /dev/null), is written in place.
int create_dump_file(const std::string& path) {
  if (quillmere::names_a_stream(path)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw output_failure(quillmere::WriteStep::open, path, errno);
    return fd;
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      throw quillmere::Error("", 0,
                             "cannot create output file '" + path +
                                 "': it is a symbolic link, and a dump is never written through one; remove it");
    }
    if (S_ISDIR(info.st_mode)) throw output_failure(quillmere::WriteStep::open, path, EISDIR);
    if (::unlink(path.c_str()) != 0) throw output_failure(quillmere::WriteStep::open, path, errno);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw output_failure(quillmere::WriteStep::open, path, errno);
  return fd;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::size_t buffer_bytes)
    : file_(create_dump_file(path), path, true, std::max<std::size_t>(buffer_bytes, 64), output_failure,
            quillmere::FileWriter::Writing::in_background) {}

}  // namespace wgrib
