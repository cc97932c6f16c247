#pragma once
// Reads a text file line by line, streaming, with the line number at hand for error
// messages. Accepts CR LF (as quillmere writes) and plain LF line ends.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace quillmere::r2c_read {

class LineReader {
 public:
  // Opens `path`; throws quillmere::Error naming it when it cannot be read.
  explicit LineReader(const std::string& path);

  // Reads the next line without its line end into line(). Returns false at the end of
  // the file. A line longer than `max_length` characters throws quillmere::Error (a binary or
  // foreign file must not make us hold gigabytes); so does a read failure.
  bool next(std::size_t max_length);

  std::string_view line() const { return line_; }
  // 1-based number of the line last read (0 before the first).
  std::int64_t number() const { return number_; }
  const std::string& path() const { return path_; }

  // An error at the current line. When the file ends inside that line (no line end after
  // it: a file cut short, such as the partial output of a failed run), the message says so.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string path_;
  std::ifstream in_;
  std::string buffer_;
  std::string_view line_;
  std::int64_t number_ = 0;
  bool cut_short_ = false;  // the line last read ends the file without a line end
};

}  // namespace quillmere::r2c_read
