#include "run/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"

namespace quillmere::run {
namespace {

// The working folder's absolute path, for the messages; "." when it cannot be had (a folder
// removed under the run).
std::string folder_path() {
  std::vector<char> path(4096);
  for (;;) {
    if (::getcwd(path.data(), path.size()) != nullptr) return path.data();
    if (errno != ERANGE || path.size() > (std::size_t{1} << 20)) return ".";
    path.resize(path.size() * 2);
  }
}

// A lock not taken: the run goes on, and the user is told what is then not stopped.
void warn_not_locked(const std::string& why) {
  report_warning(why + ": a second run started in this folder would not be stopped");
}

// Errors of a file system that keeps no locks (some network and FUSE file systems).
bool locks_unsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
}

}  // namespace

FolderLock::FolderLock() {
  fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    const std::string why = std::strerror(errno);  // before folder_path() calls getcwd
    warn_not_locked("cannot open the working folder " + folder_path() + " to lock it (" + why + ")");
    return;
  }
  int status = 0;
  do {
    status = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) return;

  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    throw Error(folder_path(), 0,
                "another quillmere run is using this folder, and two runs in one folder overwrite each other's "
                "files: run each year in a folder of its own (convert-many does so)");
  }
  const std::string why = std::strerror(error);
  warn_not_locked(locks_unsupported(error) ? "the file system of " + folder_path() + " keeps no locks (" + why + ")"
                                           : "cannot lock the working folder " + folder_path() + " (" + why + ")");
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quillmere::run
