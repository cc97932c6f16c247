#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace wgrib {

// A file written through large buffers with write(2), so that millions of
// short value lines cost a handful of system calls. A full buffer is written by
// a thread of the file's own while the next one fills, so that the copying into
// the kernel overlaps the formatting. Every failure throws quillmere::Error
// naming the file, at the latest from close().
class OutputFile {
 public:
  // Creates `path`, or truncates it, for writing. Throws quillmere::Error on failure.
  explicit OutputFile(std::string path, std::size_t buffer_bytes = std::size_t{1} << 20);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the descriptor if close() was not called; unwritten data is lost,
  // which only happens on an error path that has already been reported.
  // Waits for a write in progress.
  ~OutputFile();

  // Start of at least `bytes` (<= buffer size) writable bytes in the buffer,
  // flushing first if fewer are free. Hand the end of what was written to commit().
  char* room(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor_) < bytes) {
      hand_over();
    }
    return cursor_;
  }
  // Marks the bytes up to `end` (inside the room last returned) as written.
  void commit(char* end) noexcept { cursor_ = end; }

  // Appends `text` of any length.
  void append(std::string_view text);
  // Writes out everything buffered so far, and waits until it is written.
  void flush();
  // Flushes and closes, reporting a failing close (where NFS and quota
  // errors show up). Closing again does nothing; the object must not be
  // written to afterwards.
  void close();

  const std::string& path() const noexcept { return path_; }

 private:
  // Gives the filled part of the buffer to the writing thread, once it is done with the
  // spare one, and goes on in the spare one. Rethrows the last write's failure.
  void hand_over();
  // Waits until the writing thread has written what it was given; rethrows its failure.
  void wait_for_writer();
  void stop_writer() noexcept;
  void write_loop();
  void write_all(const char* data, std::size_t size);

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::vector<char> spare_;
  char* cursor_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  const char* pending_ = nullptr;  // what the writing thread is to write, nullptr when idle
  std::size_t pending_size_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  bool broken_ = false;  // a write failed: what follows is dropped
  std::thread writer_;
};

}  // namespace wgrib
