#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wgrib {

// A file written through one large buffer with write(2), so that millions of
// short value lines cost a handful of system calls. Every failure throws
// quillmere::Error naming the file.
class OutputFile {
 public:
  // Creates `path`, or truncates it, for writing. Throws quillmere::Error on failure.
  explicit OutputFile(std::string path, std::size_t buffer_bytes = std::size_t{1} << 20);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the descriptor if close() was not called; unwritten data is lost,
  // which only happens on an error path that has already been reported.
  ~OutputFile();

  // Start of at least `bytes` (<= buffer size) writable bytes in the buffer,
  // flushing first if fewer are free. Hand the end of what was written to commit().
  char* room(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor_) < bytes) {
      flush();
    }
    return cursor_;
  }
  // Marks the bytes up to `end` (inside the room last returned) as written.
  void commit(char* end) noexcept { cursor_ = end; }

  // Appends `text` of any length.
  void append(std::string_view text);
  // Writes out everything buffered so far.
  void flush();
  // Flushes and closes, reporting a failing close (where NFS and quota
  // errors show up). Closing again does nothing; the object must not be
  // written to afterwards.
  void close();

  const std::string& path() const noexcept { return path_; }

 private:
  void write_all(const char* data, std::size_t size);

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  char* cursor_ = nullptr;
};

}  // namespace wgrib
