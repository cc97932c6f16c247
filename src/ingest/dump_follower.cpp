#include "ingest/dump_follower.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "base/followed_dump.h"

namespace quillmere::ingest {
namespace {

// How long the reader waits at the end of what is written before it looks again: the decoder
// writes a block of 1 MiB in about a millisecond.
constexpr std::chrono::milliseconds kPatience{2};

// Larger program files are not looked through (ours is a few MB, with the sanitizers some 20).
constexpr off_t kLargestProgram = off_t{256} << 20;

}  // namespace

bool dump_may_be_followed(const std::string& decoder) {
  const int fd = ::open(decoder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool marked = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kLargestProgram) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes != MAP_FAILED) {
      const std::string_view mark(kFollowedDumpMark);
      marked = ::memmem(bytes, size, mark.data(), mark.size()) != nullptr;
      ::munmap(bytes, size);
    }
  }
  ::close(fd);
  return marked;
}

text::RecordSource DumpFollower::open() {
  for (;;) {
    bool ended = false;
    {
      std::unique_lock lock(mutex_);
      if (called_off_) throw CalledOff{};
      ended = writer_ended_;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return text::RecordSource::follow(fd, path_, *this);
    // Not made yet, unless the writer has ended: then it never will be, and the reading fails as
    // it would after the decoder.
    if (errno != ENOENT || ended) return text::RecordSource::open(path_);
    std::unique_lock lock(mutex_);
    wait(lock);
  }
}

void DumpFollower::writer_ended() {
  {
    std::lock_guard lock(mutex_);
    writer_ended_ = true;
  }
  changed_.notify_all();
}

void DumpFollower::call_off() {
  {
    std::lock_guard lock(mutex_);
    called_off_ = true;
  }
  changed_.notify_all();
}

void DumpFollower::before_read() {
  std::lock_guard lock(mutex_);
  if (called_off_) throw CalledOff{};
}

bool DumpFollower::more_may_come() {
  std::unique_lock lock(mutex_);
  if (called_off_) throw CalledOff{};
  if (writer_ended_) {
    // What the writer wrote last may have come after the read that found the end: one more.
    if (last_read_made_) return false;
    last_read_made_ = true;
    return true;
  }
  wait(lock);
  return true;
}

void DumpFollower::wait(std::unique_lock<std::mutex>& lock) {
  changed_.wait_for(lock, kPatience, [this] { return writer_ended_ || called_off_; });
  if (called_off_) throw CalledOff{};
}

}  // namespace quillmere::ingest
