#include "output/staged_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.h"

namespace quillmere::output {
namespace {

std::string open_failure(int err) { return std::string("cannot open for writing: ") + std::strerror(err); }

// A device or FIFO (a side file sent to /dev/null) is written in place: it has no partial output.
bool written_in_place(mode_t mode) { return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode); }

// The folder holding `name`, for syncing it.
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Puts the folder's entries on disk, so that a rename in it survives a power cut.
void sync_folder(const std::string& name) {
  const int fd = ::open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // a folder that cannot be opened cannot be synced; the rename stands
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int err = errno;
  ::close(fd);
  if (!synced) throw Error(name, 0, std::string("cannot put the folder's entries on disk: ") + std::strerror(err));
}

// NAME.partial, made anew and locked: a partial that another run holds locked stops this one; a
// stale one (of a run that ended) is removed first. Returns its descriptor.
int locked_partial(const std::string& name) {
  const std::string partial = partial_name(name);
  const std::string busy = "another run is writing it (" + partial + " is locked by it); wait for it to end";
  for (int attempt = 0; attempt < 8; ++attempt) {
    // A stale partial is removed only under its lock, so that two runs starting at once cannot
    // each take the other's new file for a stale one.
    const int old = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old >= 0) {
      const bool locked = ::flock(old, LOCK_EX | LOCK_NB) == 0;
      const int err = errno;
      struct stat held {};
      struct stat there {};
      const bool same = locked && ::fstat(old, &held) == 0 && ::lstat(partial.c_str(), &there) == 0 &&
                        held.st_dev == there.st_dev && held.st_ino == there.st_ino;
      if (same && ::unlink(partial.c_str()) != 0 && errno != ENOENT) {
        const int unlink_err = errno;
        ::close(old);
        throw Error(partial, 0,
                    std::string("cannot remove the partial output of an earlier run: ") + std::strerror(unlink_err));
      }
      ::close(old);
      if (!locked && err == EWOULDBLOCK) throw Error(name, 0, busy);
    } else if (errno != ENOENT) {
      remove_stale_partial(name);  // a link, or a file this run cannot read: not a writer's
    }
    // Made anew, never through a link that an earlier NAME.partial may have been.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another run made it meanwhile: look at its lock again
      throw Error(name, 0, open_failure(errno));
    }
    // Another run may have taken the new file for a stale one between its making and its lock:
    // it is ours only when locked and still at its name.
    struct stat mine {};
    struct stat there {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(partial.c_str(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  throw Error(name, 0, busy);
}

}  // namespace

std::string partial_name(const std::string& name) { return name + ".partial"; }

StagedFile::StagedFile(std::string name, Sink sink, int lock_fd)
    : name_(std::move(name)), sink_(std::move(sink)), lock_fd_(lock_fd) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : name_(std::move(other.name_)), sink_(std::move(other.sink_)), lock_fd_(other.lock_fd_) {
  other.lock_fd_ = -1;
}

StagedFile::~StagedFile() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

StagedFile StagedFile::create(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0) {
    // The run would fail at its end, after all its work: say it now, as opening NAME would.
    if (S_ISDIR(info.st_mode)) throw Error(name, 0, open_failure(EISDIR));
    if (written_in_place(info.st_mode)) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw Error(name, 0, open_failure(errno));
      return StagedFile(name, Sink::adopt_file(fd, name), -1);
    }
  } else if (errno != ENOENT) {
    throw Error(name, 0, open_failure(errno));
  }
  const int fd = locked_partial(name);
  // The lock lives on a second descriptor of the same open file, which the sink's close leaves
  // open until the file is in place.
  const int lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock_fd < 0) {
    const int err = errno;
    ::close(fd);
    throw Error(name, 0, open_failure(err));
  }
  return StagedFile(name, Sink::adopt_file(fd, partial_name(name)), lock_fd);
}

void StagedFile::commit() {
  close();
  if (lock_fd_ < 0) return;
  if (::fsync(lock_fd_) != 0) {
    throw Error(written(), 0, std::string("cannot put the file on disk: ") + std::strerror(errno));
  }
  // An earlier NAME's permission bits stay, as sed -i and rsync keep them.
  struct stat earlier {};
  if (::stat(name_.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
    ::fchmod(lock_fd_, earlier.st_mode & 07777);
  }
  if (std::rename(written().c_str(), name_.c_str()) != 0) {
    throw Error(name_, 0,
                std::string("cannot put the finished file in place: ") + std::strerror(errno) + " (it is kept as " +
                    written() + ")");
  }
  sync_folder(name_);
  ::close(lock_fd_);
  lock_fd_ = -1;
}

void remove_stale_partial(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0 && written_in_place(info.st_mode)) return;
  const std::string partial = partial_name(name);
  if (::unlink(partial.c_str()) != 0 && errno != ENOENT) {
    throw Error(partial, 0, std::string("cannot remove the partial output of an earlier run: ") + std::strerror(errno));
  }
}

bool partial_exists(const std::string& name) {
  struct stat info {};
  return ::lstat(partial_name(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace quillmere::output
