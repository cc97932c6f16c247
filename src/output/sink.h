#pragma once
// One writer for the console and every output file. Lines are laid out into a large
// memory buffer and written in big blocks (base/file_writer.h); console lines end with LF,
// file lines with CR LF. Every write failure is reported as an Error naming the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_writer.h"

namespace quillmere::output {

class Sink {
 public:
  enum class LineEnd { lf, crlf };

  // Creates `path`, or truncates an existing file, for writing. Throws Error naming it.
  static Sink create_file(const std::string& path);
  // A file already open for writing on `fd` (owned from now on), with CR LF line ends and a
  // large buffer; `name` is what errors name.
  static Sink adopt_file(int fd, std::string name);

  // Standard output with LF line ends, flushed at every line end so that the console
  // keeps its order with standard error and with child processes.
  static Sink& console();

  Sink(int fd, std::string name, LineEnd line_end, bool owns_fd, std::size_t capacity);
  Sink(Sink&& other) noexcept = default;
  Sink& operator=(Sink&&) = delete;
  Sink(const Sink&) = delete;
  ~Sink();  // best-effort flush and close, for runs already failing; close() reports

  void write(std::string_view bytes) { file_.append(bytes); }
  void end_line();
  void line(std::string_view text) {
    write(text);
    end_line();
  }

  // Room for `count` bytes at the end of the buffer; hand the end of what was written
  // to commit(). Lets a whole grid row be formatted in place.
  char* reserve(std::size_t count) { return file_.room(count); }
  void commit(char* end) { file_.commit(end); }

  void flush() { file_.flush(); }  // throws Error on failure
  // Flush, then close the file; throws Error on failure. A closed file gives its buffer back.
  void close() { file_.close(); }
  bool is_open() const { return file_.is_open(); }
  // See FileWriter: the bytes written so far, and taking back what was written after them.
  std::int64_t appended() const { return file_.appended(); }
  void cut_to(std::int64_t size) { file_.cut_to(size); }
  // The disk writes of each block started as soon as it is written (see FileWriter).
  void write_back_early() { file_.write_back_early(); }
  const std::string& name() const { return file_.name(); }

 private:
  FileWriter file_;
  LineEnd line_end_;
};

}  // namespace quillmere::output
