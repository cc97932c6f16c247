/*
 * Reads lines with ifstream::getline into one buffer that is reused and grown as needed. It counts
 * lines and rejects lines that are too long or hold a NUL. A last line with no line end is
 * flagged, so error messages can say the file was cut short. Binary mode keeps the CR, which is
 * then stripped by hand.
 */
#include "r2c_read/line_reader.h"

#include "base/error.h"

namespace quillmere::r2c_read {

LineReader::LineReader(const std::string& path) : path_(path), in_(path, std::ios::binary) {
  if (!in_) throw quillmere::Error::at_line(path, 0, "cannot open the file for reading");
}

bool LineReader::next(std::size_t max_length) {
  // Room for the characters, a CR and the terminating NUL that getline stores.
  if (buffer_.size() < max_length + 2) buffer_.resize(max_length + 2);
  // With a buffer of n, getline stores at most n-1 characters. For max_length 80 the buffer is 82,
  // which holds 80 characters plus a CR.
  in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  const std::streamsize extracted = in_.gcount();
  if (in_.bad()) throw quillmere::Error::at_line(path_, number_ + 1, "read error");
  // Nothing extracted at end of file means no line is left. An empty line in the middle still
  // extracts its newline, so its count is 1.
  if (extracted == 0 && in_.eof()) {
    line_ = {};
    return false;
  }
  ++number_;
  cut_short_ = in_.eof();
  // The fail bit without the eof bit means the buffer filled before a newline was reached.
  if (in_.fail() && !in_.eof()) {
    fail("longer than " + std::to_string(max_length) + " characters: not a line of an r2c file as quillmere writes it");
  }
  // Only the eof bit is kept. The next call then extracts nothing and returns false.
  in_.clear(in_.rdstate() & std::ios::eofbit);
  std::size_t length = std::char_traits<char>::length(buffer_.data());
  // gcount counts the consumed newline, except on the last line when it has no line end. For
  // example, "ab\0c\n" extracts 5, so 4 characters are expected, but strlen gives 2 and the line
  // fails.
  if (length != static_cast<std::size_t>(extracted) - (in_.eof() ? 0 : 1)) {
    fail("holds a NUL character: not a text file");
  }
  if (length > 0 && buffer_[length - 1] == '\r') --length;
  // An 81-character line without a CR still fits the 82-byte buffer, so line length is checked
  // again here, after the CR is removed.
  if (length > max_length) {
    fail("longer than " + std::to_string(max_length) + " characters: not a line of an r2c file as quillmere writes it");
  }
  line_ = std::string_view(buffer_.data(), length);
  return true;
}

void LineReader::fail(const std::string& what) const {
  throw quillmere::Error::at_line(path_, number_,
                                  cut_short_ ? what + " (the file ends part-way through this line)" : what);
}

}  // namespace quillmere::r2c_read
