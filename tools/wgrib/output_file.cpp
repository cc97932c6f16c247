#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/error.h"
#include "system_error_text.h"

namespace wgrib {

OutputFile::OutputFile(std::string path, std::size_t buffer_bytes)
    : path_(std::move(path)), buffer_(std::max<std::size_t>(buffer_bytes, 64)) {
  cursor_ = buffer_.data();
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    throw quillmere::Error("", 0, describe_system_error("cannot create output file", path_, errno));
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void OutputFile::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t free_bytes = static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor_);
    if (free_bytes == 0) {
      flush();
      continue;
    }
    const std::size_t n = std::min(free_bytes, text.size());
    cursor_ = std::copy_n(text.data(), n, cursor_);
    text.remove_prefix(n);
  }
}

void OutputFile::flush() {
  const auto pending = static_cast<std::size_t>(cursor_ - buffer_.data());
  cursor_ = buffer_.data();
  write_all(buffer_.data(), pending);
}

void OutputFile::close() {
  if (fd_ < 0) {
    return;
  }
  flush();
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
