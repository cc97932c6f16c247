#include "output/staged_file.h"

#include <fcntl.h>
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

}  // namespace

std::string partial_name(const std::string& name) { return name + ".partial"; }

StagedFile::StagedFile(std::string name, Sink sink, bool in_place)
    : name_(std::move(name)), sink_(std::move(sink)), in_place_(in_place) {}

StagedFile StagedFile::create(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0) {
    // The run would fail at its end, after all its work: say it now, as opening NAME would.
    if (S_ISDIR(info.st_mode)) throw Error(name, 0, open_failure(EISDIR));
    if (written_in_place(info.st_mode)) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw Error(name, 0, open_failure(errno));
      return StagedFile(name, Sink::adopt_file(fd, name), true);
    }
  } else if (errno != ENOENT) {
    throw Error(name, 0, open_failure(errno));
  }
  remove_stale_partial(name);
  const std::string partial = partial_name(name);
  // Made anew, never through a link that an earlier NAME.partial may have been.
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(name, 0, open_failure(errno));
  return StagedFile(name, Sink::adopt_file(fd, partial), false);
}

void StagedFile::commit() {
  close();
  if (in_place_) return;
  if (std::rename(written().c_str(), name_.c_str()) != 0) {
    throw Error(name_, 0,
                std::string("cannot put the finished file in place: ") + std::strerror(errno) + " (it is kept as " +
                    written() + ")");
  }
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
