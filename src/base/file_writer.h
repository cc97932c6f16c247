#pragma once
// The core of every buffered output of the programs: bytes laid out in a large memory buffer
// and written with write(2) in big blocks, so that millions of short lines cost a handful of
// system calls. Optionally a thread of the writer's own writes each full buffer while the next
// one fills, so that the copying into the kernel overlaps the formatting.
//
// Each program words its own messages: the writer hands what the system refused (the step and
// errno) to a function of the program's, and throws the Error that function makes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace quillmere {

// The step of writing a file that failed.
enum class WriteStep { open, write, close };
// Makes the program's Error for a step on the file `name` that failed with `error_number`.
using WriteFailure = Error (*)(WriteStep step, const std::string& name, int error_number);

class FileWriter {
 public:
  enum class Writing {
    on_caller,      // each full buffer is written by the thread that filled it
    in_background,  // by a thread of the writer's own, while the thread filling goes on in a second buffer
  };

  // Creates `path`, or truncates it, for writing; returns the descriptor. Throws
  // failure(open, path, errno).
  static int create(const std::string& path, WriteFailure failure);

  // Writes to `fd`, closed by close() when `owns_fd`; `name` is what failures name.
  FileWriter(int fd, std::string name, bool owns_fd, std::size_t capacity, WriteFailure failure,
             Writing writing = Writing::on_caller);
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&&) = delete;
  FileWriter(const FileWriter&) = delete;
  // Waits for a write in progress, and closes the descriptor if close() was not called: what
  // is still in the buffer is lost, which only a run already failing leaves (close() reports).
  ~FileWriter();

  // Room for at least `bytes` at the end of the buffer, writing out what it holds first when
  // fewer are free (the buffer grows for a larger request). Hand the end of what was laid out
  // there to commit().
  char* room(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - cursor_) < bytes) make_room(bytes);
    return cursor_;
  }
  void commit(char* end) noexcept { cursor_ = end; }

  // Appends `bytes`; more than the whole buffer go straight out.
  void append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (bytes.size() > buffer_.size()) {
      write_through(bytes);
      return;
    }
    char* out = room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    cursor_ = out + bytes.size();
  }

  // Writes out everything appended so far and waits until it is written. Throws the failure.
  // In the background, a write fails after its buffer was handed over: the failure is thrown
  // by the next hand-over (a room() that fills the buffer, flush() or close()), once, and
  // nothing written after it reaches the file, which ends whole where the failure struck.
  void flush();
  // Flushes, stops the background thread, gives the buffers back and closes the descriptor
  // when owned, reporting a failing close (where NFS and quota errors show up). Closing
  // again does nothing.
  void close();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  // The bytes appended so far, written out or not (from where the descriptor stood at the
  // start).
  std::int64_t appended() const { return handed_ + (cursor_ - buffer_.data()); }
  // Takes back everything appended after the first `size` bytes (appended() then), for writing
  // that began too early and is called off: the file is cut back (a write failure on the way
  // is ignored), and the buffer keeps only what came before. Throws failure(write, ...) when
  // the file cannot be cut.
  void cut_to(std::int64_t size);

  // Has the disk writes of each block started as soon as it is written (for a file that will be
  // put on disk with fsync when finished). Call before the first write.
  void write_back_early() { write_back_ = true; }

 private:
  struct Block {
    std::vector<char> bytes;
    std::size_t size = 0;
  };
  struct Background;

  void make_room(std::size_t bytes);
  void write_through(std::string_view bytes);
  // Writes the buffer's content out, or hands it to the background thread; the buffer is then
  // empty (for the background: the spare one).
  void hand_over();
  // In the background: waits for the buffer handed over last to come back; throws the failure.
  void take_back();
  void stop_background() noexcept;
  void reset_cursor() {
    cursor_ = buffer_.data();
    end_ = cursor_ + buffer_.size();
  }
  static void write_all(int fd, const std::string& name, WriteFailure failure, const char* data, std::size_t size,
                        bool write_back);

  int fd_;
  std::string name_;
  bool owns_fd_;
  WriteFailure failure_;
  bool write_back_ = false;
  std::vector<char> buffer_;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::int64_t handed_ = 0;                 // bytes handed to the system (or the background thread) so far
  std::unique_ptr<Background> background_;  // null when writing on the caller's thread
};

}  // namespace quillmere
