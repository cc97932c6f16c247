/*
 * Splits the bytes of a file descriptor, or of a copied text, into line records held in one
 * buffer. next_record searches the unread bytes for LF. When it finds none, refill moves the
 * pending bytes to the front and reads more, and grows the buffer once if a full buffer holds no
 * line end. take_record trims a trailing CR, checks the length and advances begin_ and the record
 * count. For a followed file, a read of zero bytes ends the input only when growth says no more
 * may come.
 */
#include "text/record_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/error.h"

namespace quillmere::text {
namespace {
constexpr std::size_t kBlock = std::size_t{1} << 20;
}

RecordSource RecordSource::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error(path, 0, std::string("cannot open for reading: ") + std::strerror(errno));
  return RecordSource(fd, path, kBlock);
}

RecordSource RecordSource::follow(int fd, std::string name, Growth& growth) {
  RecordSource source(fd, std::move(name), kBlock);
  source.growth_ = &growth;
  return source;
}

RecordSource RecordSource::from_text(std::string name, std::string_view text) {
  // The buffer holds just the text; with at_eof_ set, refill returns false before any read from fd
  // -1.
  RecordSource source(-1, std::move(name), text.size());
  if (!text.empty()) std::memcpy(source.buffer_.data(), text.data(), text.size());  // data() may be null
  source.end_ = text.size();
  source.at_eof_ = true;
  return source;
}

RecordSource::RecordSource(int fd, std::string name, std::size_t capacity)
    : fd_(fd), name_(std::move(name)), buffer_(capacity + kReadAhead), capacity_(capacity) {}

RecordSource::RecordSource(RecordSource&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)),
      capacity_(other.capacity_),
      begin_(other.begin_),
      end_(other.end_),
      at_eof_(other.at_eof_),
      record_number_(other.record_number_),
      growth_(other.growth_) {
  // The moved-from source gets fd -1, so its destructor does not close the descriptor this one now
  // owns.
  other.fd_ = -1;
}

RecordSource::~RecordSource() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordSource::refuse_long_record() const {
  throw Error(name_, record_number_ + 1, "record longer than " + std::to_string(kMaxRecord) + " bytes");
}

std::string_view RecordSource::take_record(std::size_t text_end, std::size_t next) {
  std::size_t len = text_end - begin_;
  // The CR is dropped before the length check, so it never counts toward kMaxRecord.
  if (len > 0 && buffer_[text_end - 1] == '\r') --len;
  if (len > kMaxRecord) refuse_long_record();
  const std::string_view record(buffer_.data() + begin_, len);
  begin_ = next;
  ++record_number_;
  return record;
}

bool RecordSource::refill() {
  if (at_eof_) return false;
  // Reads fill from end_ to capacity_, so the consumed bytes before begin_ are given back first.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // Room for the longest record and its CR LF; a full buffer beyond that holds a longer one.
    if (capacity_ >= kMaxRecord + 2) refuse_long_record();
    // kBlock equals kMaxRecord, so a full first buffer grows once to the longest record plus CR
    // LF; if that buffer also fills up, the record is refused.
    capacity_ = kMaxRecord + 2;
    buffer_.resize(capacity_ + kReadAhead);
  }
  for (;;) {
    if (growth_ != nullptr) growth_->before_read();
    // The read never reaches the kReadAhead tail, which stays spare for vector loads.
    const ssize_t n = ::read(fd_, buffer_.data() + end_, capacity_ - end_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(name_, record_number_ + 1, std::string("read failed: ") + std::strerror(errno));
    }
    if (n == 0) {
      // A followed file retries the zero-byte read instead of ending.
      if (growth_ != nullptr && growth_->more_may_come()) continue;
      at_eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

bool RecordSource::next_record(std::string_view& record) {
  std::size_t scanned = begin_;
  for (;;) {
    const char* base = buffer_.data();
    const void* nl = scanned < end_ ? std::memchr(base + scanned, '\n', end_ - scanned) : nullptr;
    if (nl != nullptr) {
      const std::size_t line_end = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      record = take_record(line_end, line_end + 1);
      return true;
    }
    const std::size_t pending = end_ - begin_;
    if (!refill()) {
      if (pending == 0) return false;
      // The last line of the file has no line end.
      record = take_record(end_, end_);
      return true;
    }
    // Only the newly read bytes are searched; with 10 bytes pending, the search resumes at 10.
    scanned = begin_ + pending;  // refill moved the pending bytes to the front
  }
}

}  // namespace quillmere::text
