#include "output/staged_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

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

// The same for the folders of all `names`, each once.
void sync_folders(const std::vector<std::string>& names) {
  std::set<std::string> synced;
  for (const std::string& name : names) {
    if (synced.insert(folder_of(name)).second) sync_folder(name);
  }
}

// Whether the open file `fd` is still the one at `path` (not removed, nor replaced).
bool still_at(int fd, const std::string& path) {
  struct stat held {};
  struct stat there {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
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
      try {
        if (locked && still_at(old, partial)) remove_stale_partial(name);
      } catch (...) {
        ::close(old);
        throw;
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_at(fd, partial)) return fd;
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
  Sink sink = Sink::adopt_file(fd, partial_name(name));
  sink.write_back_early();
  return StagedFile(name, std::move(sink), lock_fd);
}

void StagedFile::discard() {
  if (lock_fd_ < 0) return;
  // Removed while still locked, so that no other run takes it for its own meanwhile.
  if (::unlink(written().c_str()) != 0 && errno != ENOENT) {
    throw Error(written(), 0, std::string("cannot remove: ") + std::strerror(errno));
  }
  try {
    sink_.close();
  } catch (const Error&) {
    // What it held is gone with it.
  }
  ::close(std::exchange(lock_fd_, -1));
}

void StagedFile::commit() {
  prepare();
  if (in_place()) return;
  put_in_place();
  sync_folder(name_);
}

void StagedFile::prepare() {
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
}

void StagedFile::put_in_place() {
  if (lock_fd_ < 0) return;
  if (std::rename(written().c_str(), name_.c_str()) != 0) {
    throw Error(name_, 0,
                std::string("cannot put the finished file in place: ") + std::strerror(errno) + " (it is kept as " +
                    written() + ")");
  }
  ::close(lock_fd_);
  lock_fd_ = -1;
}

namespace {

// The record's text: the names to put in place, each followed by NUL (names are any bytes
// but NUL); each one's partial is NAME.partial.
std::string set_record_text(const std::vector<StagedFile*>& files) {
  std::string text;
  for (const StagedFile* f : files) {
    text += f->name();
    text.push_back('\0');
  }
  return text;
}

// Writes the record whole and on disk under its name, or not at all.
void write_set_record(const std::string& text) {
  const std::string partial = partial_name(kSetRecord);
  ::unlink(partial.c_str());
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw Error(kSetRecord, 0, open_failure(errno));
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!written || std::rename(partial.c_str(), kSetRecord) != 0) {
    ::unlink(partial.c_str());
    throw Error(
        kSetRecord, 0,
        std::string("cannot write the list of the outputs to put in place: ") + std::strerror(written ? errno : err));
  }
}

}  // namespace

void commit_set(const std::vector<StagedFile*>& files) {
  std::vector<StagedFile*> renamed;
  for (StagedFile* f : files) {
    f->prepare();
    if (!f->in_place()) renamed.push_back(f);
  }
  if (renamed.empty()) return;
  if (renamed.size() == 1) {
    renamed.front()->put_in_place();
    sync_folder(renamed.front()->name());
    return;
  }
  // The partials' entries on disk, then the record: a record never lists a partial a power cut
  // could lose.
  std::vector<std::string> names;
  for (const StagedFile* f : renamed) names.push_back(f->name());
  sync_folders(names);
  write_set_record(set_record_text(renamed));
  sync_folder(kSetRecord);
  for (StagedFile* f : renamed) f->put_in_place();
  sync_folders(names);
  ::unlink(kSetRecord);
  sync_folder(kSetRecord);
}

void finish_interrupted_set() {
  const int fd = ::open(kSetRecord, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char block[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  std::vector<std::string> names;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) break;
    names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> renamed;
  for (const std::string& name : names) {
    // Only a file of its own at NAME.partial.
    const std::string partial = partial_name(name);
    struct stat info {};
    if (::lstat(partial.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (std::rename(partial.c_str(), name.c_str()) != 0) {
      throw Error(name, 0,
                  std::string("cannot finish putting in place the outputs of a run that was stopped: ") +
                      std::strerror(errno) + " (" + partial + " is kept)");
    }
    renamed.push_back(name);
  }
  sync_folders(renamed);
  ::unlink(kSetRecord);
  sync_folder(kSetRecord);
}

void remove_stale_partial(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0 && written_in_place(info.st_mode)) return;
  const std::string partial = partial_name(name);
  if (::unlink(partial.c_str()) != 0 && errno != ENOENT) {
    throw Error(partial, 0, std::string("cannot remove the partial output of an earlier run: ") + std::strerror(errno));
  }
}

bool written_in_place(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && written_in_place(info.st_mode);
}

bool partial_exists(const std::string& name) {
  struct stat info {};
  return ::lstat(partial_name(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace quillmere::output
