#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/file_writer.h"

namespace wgrib {

// A file written through large buffers with write(2), so that millions of
// short value lines cost a handful of system calls. A full buffer is written by
// a thread of the file's own while the next one fills, so that the copying into
// the kernel overlaps the formatting. Every failure throws quillmere::Error
// naming the file, at the latest from close().
class OutputFile {
 public:
  // Creates `path` anew for writing (an earlier file of that name is removed first; a symbolic
  // link there is refused; a character device or FIFO is written in place). Throws
  // quillmere::Error on failure.
  explicit OutputFile(std::string path, std::size_t buffer_bytes = std::size_t{1} << 20);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the descriptor if close() was not called; unwritten data is lost,
  // which only happens on an error path that has already been reported.
  // Waits for a write in progress.
  ~OutputFile() = default;

  // Start of at least `bytes` (<= buffer size) writable bytes in the buffer,
  // flushing first if fewer are free. Hand the end of what was written to commit().
  char* room(std::size_t bytes) { return file_.room(bytes); }
  // Marks the bytes up to `end` (inside the room last returned) as written.
  void commit(char* end) noexcept { file_.commit(end); }

  // Appends `text` of any length.
  void append(std::string_view text) { file_.append(text); }
  // Writes out everything buffered so far, and waits until it is written.
  void flush() { file_.flush(); }
  // Flushes and closes, reporting a failing close (where NFS and quota
  // errors show up). Closing again does nothing; the object must not be
  // written to afterwards. A write that failed is reported once, by the next
  // hand-over of a buffer or by close(); what follows it is dropped.
  void close() { file_.close(); }

  const std::string& path() const noexcept { return file_.name(); }

 private:
  quillmere::FileWriter file_;
};

}  // namespace wgrib
