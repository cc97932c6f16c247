#pragma once
// One writer for the console and every output file. Lines are laid out into a large
// memory buffer and written in big blocks; console lines end with LF, file lines with
// CR LF. Every write failure is reported as an Error naming the file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  Sink(Sink&& other) noexcept;
  Sink& operator=(Sink&&) = delete;
  Sink(const Sink&) = delete;
  ~Sink();  // best-effort flush and close, for runs already failing; close() reports

  void write(std::string_view bytes);
  void end_line();
  void line(std::string_view text) {
    write(text);
    end_line();
  }

  // Room for `count` bytes at the end of the buffer; hand the end of what was written
  // to commit(). Lets a whole grid row be formatted in place.
  char* reserve(std::size_t count);
  void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  void flush();  // throws Error on failure
  void close();  // flush, then close the file; throws Error on failure
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

 private:
  void write_out(const char* data, std::size_t size);

  int fd_;
  std::string name_;
  LineEnd line_end_;
  bool owns_fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace quillmere::output
