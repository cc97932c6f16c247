#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/error.h"
#include "system_error_text.h"

namespace wgrib {

OutputFile::OutputFile(std::string path, std::size_t buffer_bytes)
    : path_(std::move(path)), buffer_(std::max<std::size_t>(buffer_bytes, 64)), spare_(buffer_.size()) {
  cursor_ = buffer_.data();
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    throw quillmere::Error("", 0, describe_system_error("cannot create output file", path_, errno));
  }
}

OutputFile::~OutputFile() {
  stop_writer();
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void OutputFile::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t free_bytes = static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor_);
    if (free_bytes == 0) {
      hand_over();
      continue;
    }
    const std::size_t n = std::min(free_bytes, text.size());
    cursor_ = std::copy_n(text.data(), n, cursor_);
    text.remove_prefix(n);
  }
}

void OutputFile::hand_over() {
  const auto pending = static_cast<std::size_t>(cursor_ - buffer_.data());
  wait_for_writer();
  if (broken_) {
    cursor_ = buffer_.data();  // nothing goes after a hole in the file
    return;
  }
  if (pending == 0) return;
  if (!writer_.joinable()) writer_ = std::thread([this] { write_loop(); });
  {
    std::lock_guard lock(mutex_);
    pending_ = buffer_.data();
    pending_size_ = pending;
  }
  changed_.notify_all();
  buffer_.swap(spare_);  // the vectors' storage stays where it is
  cursor_ = buffer_.data();
}

void OutputFile::flush() {
  hand_over();
  wait_for_writer();
}

void OutputFile::wait_for_writer() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_ == nullptr; });
  if (failure_) {
    // Reported once; from then on nothing more is written.
    broken_ = true;
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
}

void OutputFile::write_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || pending_ != nullptr; });
    if (pending_ == nullptr) return;  // stopping, nothing left
    const char* data = pending_;
    const std::size_t size = pending_size_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      write_all(data, size);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    pending_ = nullptr;
    changed_.notify_all();
  }
}

void OutputFile::stop_writer() noexcept {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void OutputFile::close() {
  if (fd_ < 0) {
    return;
  }
  try {
    flush();
  } catch (...) {
    stop_writer();
    ::close(std::exchange(fd_, -1));
    throw;
  }
  stop_writer();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    throw quillmere::Error("", 0, describe_system_error("cannot close output file", path_, errno));
  }
}

void OutputFile::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw quillmere::Error("", 0, describe_system_error("cannot write output file", path_, errno));
    }
    if (written == 0) {  // no progress and no errno: treat as a full device
      throw quillmere::Error("", 0, describe_system_error("cannot write output file", path_, ENOSPC));
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace wgrib
