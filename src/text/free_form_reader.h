#pragma once
// Free-form (list-directed) input: how numbers and texts are read from plain-text records,
// for the run configuration and for the decoder's dump alike.
//
// Every read starts at the next record and takes its items in order; when they are
// satisfied the rest of that record is skipped. Values are separated by blanks or tabs,
// or by a comma with optional blanks; a record end also ends a value, and empty records
// yield nothing. A slash ends the read at once (unread items keep their values); a comma
// with no value before it is a null (the item keeps its value). "r*v" stands for r copies
// of v and "r*" for r nulls. Texts are quoted with ' or " (a doubled quote stands for one)
// or run up to the next blank, comma, slash or record end, and are cut or blank-padded to
// the item's length.
//
// The common record of one plain number takes a fast path (plain_real.h); everything else
// the complete rules (parse_number.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/record_source.h"

namespace quillmere::text {

enum class ReadStatus { ok, end_of_file, syntax };

// One item of a read: where the value goes.
struct ReadItem {
  enum class Kind { integer, real, text };
  static ReadItem of(std::int32_t& v) { return {Kind::integer, &v, nullptr, nullptr, 0}; }
  static ReadItem of(float& v) { return {Kind::real, nullptr, &v, nullptr, 0}; }
  // A text item of `length` characters, cut or blank-padded.
  static ReadItem of(std::string& v, std::size_t length) { return {Kind::text, nullptr, nullptr, &v, length}; }

  Kind kind;
  std::int32_t* integer;
  float* real;
  std::string* text;
  std::size_t length;
};

class FreeFormReader {
 public:
  explicit FreeFormReader(RecordSource& source) : source_(source) {}

  // One read of `items`. Never throws for bad input: end of file and malformed values
  // are returned; items read before the failure keep their new values.
  ReadStatus read(std::span<const ReadItem> items);
  ReadStatus read(std::int32_t& value);
  ReadStatus read(float& value);  // fast path for "one plain number" records

  // read(values[i]) for every i in turn, stopping at the first that does not return ok; `done`
  // is how many were read. Plain numbers are converted in place in the source's buffer,
  // every other record goes through read(float&).
  ReadStatus read_each(std::span<float> values, std::size_t& done);

  // The record where the last read ended (or failed); for error reports.
  std::int64_t record_number() const { return source_.record_number(); }
  // The value text that failed to convert, for error reports.
  const std::string& bad_value() const { return bad_value_; }
  // After a read that returned end_of_file: how many of its items had been read (given a
  // value or a null, or begun as a quoted text that the end cut short) when the file ended;
  // 0 when nothing but blanks and empty records was left, a clean end between reads.
  std::size_t items_read() const { return items_read_; }
  // After read(items) and read(int32&): the text that followed the last value the read took,
  // up to the end of that value's record (separators and comments included, as written);
  // empty when the read took no value. read(float&) and read_each keep no such text.
  const std::string& after_value() const { return after_value_; }
  const std::string& source_name() const { return source_.name(); }

 private:
  enum class Got { value, null, slash, end_of_file, cut_short };
  bool begin_statement();
  ReadStatus read_items(std::span<const ReadItem> items);
  Got next_value(std::string_view& token, bool& quoted);
  Got scan_value(std::string_view& token, bool& quoted);
  bool scan_quoted(char quote);
  void skip_separator();
  bool store(const ReadItem& item, std::string_view token, bool quoted);

  RecordSource& source_;
  std::string_view record_;
  std::size_t pos_ = 0;
  // A pending "r*v" or "r*": copies still to hand out in this read.
  std::int64_t repeat_left_ = 0;
  bool repeat_null_ = false;
  bool repeat_quoted_ = false;
  std::string repeat_value_;
  std::string quoted_;  // the text of the last quoted value, delimiters removed
  std::string bad_value_;
  std::size_t items_read_ = 0;
  std::size_t value_end_ = 0;  // where the last value scanned ended in record_
  std::string after_value_;
};

}  // namespace quillmere::text
