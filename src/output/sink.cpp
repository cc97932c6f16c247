#include "output/sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.h"

namespace quillmere::output {
namespace {
constexpr std::size_t kFileBuffer = 1 << 20;
constexpr std::size_t kConsoleBuffer = 1 << 12;

std::string system_reason(int err) {
  std::string reason = std::strerror(err);
  if (err == ENOSPC) reason += " (disk full?)";
  return reason;
}
}  // namespace

Sink Sink::create_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(path, 0, "cannot open for writing: " + system_reason(errno));
  return adopt_file(fd, path);
}

Sink Sink::adopt_file(int fd, std::string name) { return Sink(fd, std::move(name), LineEnd::crlf, true, kFileBuffer); }

Sink& Sink::console() {
  static Sink console(STDOUT_FILENO, "standard output", LineEnd::lf, false, kConsoleBuffer);
  return console;
}

Sink::Sink(int fd, std::string name, LineEnd line_end, bool owns_fd, std::size_t capacity)
    : fd_(fd), name_(std::move(name)), line_end_(line_end), owns_fd_(owns_fd), buffer_(capacity) {}

Sink::Sink(Sink&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      line_end_(other.line_end_),
      owns_fd_(other.owns_fd_),
      buffer_(std::move(other.buffer_)),
      used_(other.used_) {
  other.fd_ = -1;
  other.used_ = 0;
}

Sink::~Sink() {
  if (fd_ < 0) return;
  // Only a run that is already failing leaves a file unclosed: what was laid out is written
  // as far as it goes, and the failure that stopped the run is the one reported.
  try {
    if (owns_fd_) {
      close();
    } else {
      flush();
    }
  } catch (const Error&) {
  }
}

void Sink::write_out(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(name_, 0, "write failed: " + system_reason(errno));
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Sink::flush() {
  if (fd_ < 0 || used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;  // a failed block is not written again by the destructor
  write_out(buffer_.data(), size);
}

void Sink::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    if (owns_fd_) ::close(fd_);
    fd_ = -1;
    throw;
  }
  const int fd = fd_;
  fd_ = -1;
  // A closed file may wait a while for the run's end to be put in place: its buffer goes now.
  std::vector<char>().swap(buffer_);
  if (owns_fd_ && ::close(fd) != 0) throw Error(name_, 0, "close failed: " + system_reason(errno));
}

char* Sink::reserve(std::size_t count) {
  if (used_ + count > buffer_.size()) {
    flush();
    if (count > buffer_.size()) buffer_.resize(count);
  }
  return buffer_.data() + used_;
}

void Sink::write(std::string_view bytes) {
  if (bytes.size() > buffer_.size()) {
    flush();
    write_out(bytes.data(), bytes.size());
    return;
  }
  char* out = reserve(bytes.size());
  std::memcpy(out, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Sink::end_line() {
  if (line_end_ == LineEnd::crlf) {
    write("\r\n");
  } else {
    write("\n");
    flush();
  }
}

}  // namespace quillmere::output
