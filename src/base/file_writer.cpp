#include "base/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include "base/channel.h"

namespace quillmere {

// The background thread, reached by two channels: full buffers go to it, written ones come
// back. At most one buffer is away at a time, so neither channel ever waits for room.
struct FileWriter::Background {
  Channel<Block> full{1};
  Channel<Block> written{1};
  std::vector<char> spare;  // the buffer to fill next, while the other is away
  bool away = false;        // a buffer is with the thread
  bool broken = false;      // a write failed: what follows is dropped
  std::thread thread;

  void write_blocks(int fd, const std::string& name, WriteFailure failure, bool write_back) {
    while (std::optional<Block> block = full.pop()) {
      try {
        write_all(fd, name, failure, block->bytes.data(), block->size, write_back);
      } catch (...) {
        written.close(std::current_exception());
        full.stop();
        return;
      }
      written.push(std::move(*block));
    }
  }
};

int FileWriter::create(const std::string& path, WriteFailure failure) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw failure(WriteStep::open, path, errno);
  return fd;
}

FileWriter::FileWriter(int fd, std::string name, bool owns_fd, std::size_t capacity, WriteFailure failure,
                       Writing writing)
    : fd_(fd), name_(std::move(name)), owns_fd_(owns_fd), failure_(failure), buffer_(capacity) {
  reset_cursor();
  if (writing == Writing::in_background) {
    background_ = std::make_unique<Background>();
    background_->spare.resize(capacity);
  }
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      owns_fd_(other.owns_fd_),
      failure_(other.failure_),
      write_back_(other.write_back_),
      buffer_(std::move(other.buffer_)),
      cursor_(std::exchange(other.cursor_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      handed_(other.handed_),
      background_(std::move(other.background_)) {}

FileWriter::~FileWriter() {
  stop_background();
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

void FileWriter::write_all(int fd, const std::string& name, WriteFailure failure, const char* data, std::size_t size,
                           bool write_back) {
  const std::size_t block = size;
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw failure(WriteStep::write, name, errno);
    }
    if (written == 0) throw failure(WriteStep::write, name, ENOSPC);  // no progress and no errno: a full device
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  // Start the disk writes of what the file holds now, without waiting for them: the fsync
  // that puts a finished output on disk then finds little left to write. A pipe or device
  // refuses it, which changes nothing.
  if (write_back && block > 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void FileWriter::hand_over() {
  const auto size = static_cast<std::size_t>(cursor_ - buffer_.data());
  if (fd_ < 0) {
    reset_cursor();  // closed: nothing more is written
    return;
  }
  if (!background_) {
    if (size == 0) return;
    handed_ += static_cast<std::int64_t>(size);
    reset_cursor();  // a block that failed is not written again
    write_all(fd_, name_, failure_, buffer_.data(), size, write_back_);
    return;
  }
  Background& background = *background_;
  take_back();
  if (background.broken) {
    reset_cursor();  // nothing goes after a hole in the file
    return;
  }
  if (size == 0) return;
  handed_ += static_cast<std::int64_t>(size);
  if (!background.thread.joinable()) {
    background.thread =
        std::thread([&background, fd = fd_, name = name_, failure = failure_, write_back = write_back_] {
          background.write_blocks(fd, name, failure, write_back);
        });
  }
  background.full.push(Block{std::move(buffer_), size});
  buffer_ = std::move(background.spare);
  background.away = true;
  reset_cursor();
}

void FileWriter::take_back() {
  Background& background = *background_;
  if (!background.away) return;
  background.away = false;  // a failure is thrown once
  try {
    background.spare = std::move(background.written.pop().value().bytes);
  } catch (...) {
    background.broken = true;
    throw;
  }
}

void FileWriter::make_room(std::size_t bytes) {
  hand_over();
  if (bytes > buffer_.size()) {
    buffer_.resize(bytes);
    reset_cursor();
  }
}

void FileWriter::write_through(std::string_view bytes) {
  flush();
  if (background_ && background_->broken) return;
  handed_ += static_cast<std::int64_t>(bytes.size());
  try {
    write_all(fd_, name_, failure_, bytes.data(), bytes.size(), write_back_);
  } catch (...) {
    if (background_) background_->broken = true;
    throw;
  }
}

void FileWriter::flush() {
  hand_over();
  if (background_) take_back();
}

void FileWriter::cut_to(std::int64_t size) {
  if (fd_ < 0) return;
  if (background_) {
    try {
      take_back();
    } catch (const Error&) {
      // Called off anyway: what failed to be written is cut with the rest (and nothing more is
      // written after such a failure).
    }
  }
  if (size >= handed_) {
    // All of it is still in the buffer: the part before `size` stays there, to be written.
    cursor_ = std::min(cursor_, buffer_.data() + (size - handed_));
    return;
  }
  reset_cursor();
  if (::ftruncate(fd_, size) != 0 || ::lseek(fd_, size, SEEK_SET) != size) {
    throw failure_(WriteStep::write, name_, errno);
  }
  handed_ = size;
}

void FileWriter::stop_background() noexcept {
  if (!background_ || !background_->thread.joinable()) return;
  background_->full.close();  // what was handed over is still written
  background_->thread.join();
}

void FileWriter::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    stop_background();
    if (owns_fd_) ::close(fd_);
    fd_ = -1;
    throw;
  }
  stop_background();
  const int fd = std::exchange(fd_, -1);
  // A closed file may wait a while for the run's end to be put in place: its buffers go now.
  std::vector<char>().swap(buffer_);
  if (background_) std::vector<char>().swap(background_->spare);
  reset_cursor();
  if (owns_fd_ && ::close(fd) != 0) throw failure_(WriteStep::close, name_, errno);
}

}  // namespace quillmere
