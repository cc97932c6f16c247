#pragma once
// Records (lines) of a text file, read in large blocks. A line ends at LF; a CR right
// before the LF belongs to the line end, so files edited on either platform read alike.
// The last line may lack its LF. Lines longer than kMaxRecord are refused as an error,
// so that a damaged file cannot make the reader hold it whole in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::text {

// What a reader of a file that is still being written is told at the file's end.
class Growth {
 public:
  virtual ~Growth() = default;
  // Before each read; may throw, to stop the reading.
  virtual void before_read() {}
  // At the end of what the file holds so far: true when more may come (after a short wait for
  // it); false once its writer has ended and the file was read to its end after that.
  virtual bool more_may_come() = 0;
};

class RecordSource {
 public:
  static constexpr std::size_t kMaxRecord = std::size_t{1} << 20;
  // The bytes past the end of buffered() that may be read (and must not be used): vector
  // loops load whole 16-byte words however short the record.
  static constexpr std::size_t kReadAhead = 64;

  // Opens `path` for reading; throws Error naming it.
  static RecordSource open(const std::string& path);
  // Reads the file open on `fd` (owned from now on) while it is written: its end is the end
  // that `growth` says is the last. `growth` must outlive the source.
  static RecordSource follow(int fd, std::string name, Growth& growth);
  // Reads records from memory (tests, fuzzing).
  static RecordSource from_text(std::string name, std::string_view text);

  RecordSource(RecordSource&& other) noexcept;
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;
  ~RecordSource();

  // The next record without its line end; false at the end of the file. The view stays
  // valid until the next call. Throws Error on a read failure or an over-long record.
  bool next_record(std::string_view& record);

  // The bytes read ahead and not yet returned as records; the last of them may be the
  // start of a record whose end is not read yet. Valid until the next call of another member;
  // kReadAhead more bytes after it may be read.
  std::string_view buffered() const { return {buffer_.data() + begin_, end_ - begin_}; }
  // Takes the first `bytes` of buffered(), which hold `records` whole records with their
  // line ends, as read: for callers that scan the records in place.
  void skip_buffered(std::size_t bytes, std::int64_t records) {
    begin_ += bytes;
    record_number_ += records;
  }

  // Number of the last record returned, counted from 1 (0 before the first).
  std::int64_t record_number() const { return record_number_; }
  const std::string& name() const { return name_; }

 private:
  RecordSource(int fd, std::string name, std::size_t capacity);
  bool refill();                                 // false when nothing more could be read
  [[noreturn]] void refuse_long_record() const;  // throws Error naming the record
  // The record of the bytes from begin_ to `text_end` (a CR at its end left out), checked for
  // length and counted; reading goes on at `next`.
  std::string_view take_record(std::size_t text_end, std::size_t next);

  int fd_;
  std::string name_;
  std::vector<char> buffer_;  // capacity_ bytes to read into, then kReadAhead more
  std::size_t capacity_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read so far
  bool at_eof_ = false;
  std::int64_t record_number_ = 0;
  Growth* growth_ = nullptr;  // set for a file still being written
};

}  // namespace quillmere::text
