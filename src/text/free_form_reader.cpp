#include "text/free_form_reader.h"

#include <array>
#include <charconv>
#include <cmath>

#include "text/parse_number.h"
#include "text/plain_reals.h"

namespace quillmere::text {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_undelimited(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool FreeFormReader::begin_statement() {
  repeat_left_ = 0;
  pos_ = 0;
  bad_value_.clear();
  items_read_ = 0;
  return source_.next_record(record_);
}

void FreeFormReader::skip_separator() {
  while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
  if (pos_ < record_.size() && record_[pos_] == ',') ++pos_;
}

bool FreeFormReader::scan_quoted(char quote) {
  ++pos_;
  quoted_.clear();
  for (;;) {
    if (pos_ == record_.size()) {
      // A quoted text may go on in the next record; the record end adds nothing to it.
      if (!source_.next_record(record_)) return false;
      pos_ = 0;
      continue;
    }
    const char c = record_[pos_++];
    if (c != quote) {
      quoted_ += c;
    } else if (pos_ < record_.size() && record_[pos_] == quote) {
      quoted_ += quote;
      ++pos_;
    } else {
      return true;
    }
  }
}

FreeFormReader::Got FreeFormReader::scan_value(std::string_view& token, bool& quoted) {
  for (;;) {
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
    if (pos_ < record_.size()) break;
    if (!source_.next_record(record_)) return Got::end_of_file;
    pos_ = 0;
  }
  const char c = record_[pos_];
  if (c == '/') return Got::slash;
  if (c == ',') {
    ++pos_;
    return Got::null;
  }

  // A repeat count: digits right before a '*'.
  std::size_t digits_end = pos_;
  while (digits_end < record_.size() && is_digit(record_[digits_end])) ++digits_end;
  std::int64_t repeat = 1;
  if (digits_end > pos_ && digits_end < record_.size() && record_[digits_end] == '*') {
    std::int32_t count = 0;
    if (parse_integer(record_.substr(pos_, digits_end - pos_), count) && count > 0) {
      repeat = count;
      pos_ = digits_end + 1;
      if (pos_ == record_.size() || ends_undelimited(record_[pos_])) {
        // "r*": r null values.
        skip_separator();
        repeat_left_ = repeat - 1;
        repeat_null_ = true;
        return Got::null;
      }
    }
  }

  if (record_[pos_] == '\'' || record_[pos_] == '"') {
    if (!scan_quoted(record_[pos_])) return Got::cut_short;
    token = quoted_;
    quoted = true;
  } else {
    const std::size_t start = pos_;
    while (pos_ < record_.size() && !ends_undelimited(record_[pos_])) ++pos_;
    token = record_.substr(start, pos_ - start);
    quoted = false;
  }
  value_end_ = pos_;
  skip_separator();
  if (repeat > 1) {
    repeat_left_ = repeat - 1;
    repeat_null_ = false;
    repeat_quoted_ = quoted;
    repeat_value_.assign(token);
    token = repeat_value_;
  }
  return Got::value;
}

FreeFormReader::Got FreeFormReader::next_value(std::string_view& token, bool& quoted) {
  if (repeat_left_ > 0) {
    --repeat_left_;
    if (repeat_null_) return Got::null;
    token = repeat_value_;
    quoted = repeat_quoted_;
    return Got::value;
  }
  return scan_value(token, quoted);
}

bool FreeFormReader::store(const ReadItem& item, std::string_view token, bool quoted) {
  switch (item.kind) {
    case ReadItem::Kind::integer: return !quoted && parse_integer(token, *item.integer);
    case ReadItem::Kind::real: return !quoted && parse_real(token, *item.real);
    case ReadItem::Kind::text:
      item.text->assign(token.substr(0, item.length));
      item.text->resize(item.length, ' ');
      return true;
  }
  return false;
}

ReadStatus FreeFormReader::read_items(std::span<const ReadItem> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ReadItem& item = items[i];
    std::string_view token;
    bool quoted = false;
    switch (next_value(token, quoted)) {
      case Got::slash: return ReadStatus::ok;
      case Got::end_of_file: items_read_ = i; return ReadStatus::end_of_file;
      case Got::cut_short: items_read_ = i + 1; return ReadStatus::end_of_file;
      case Got::null: continue;
      case Got::value:
        if (!store(item, token, quoted)) {
          bad_value_.assign(token.substr(0, 64));
          return ReadStatus::syntax;
        }
        after_value_.assign(record_.substr(value_end_));
    }
  }
  return ReadStatus::ok;
}

ReadStatus FreeFormReader::read(std::span<const ReadItem> items) {
  after_value_.clear();
  if (!begin_statement()) return ReadStatus::end_of_file;
  return read_items(items);
}

ReadStatus FreeFormReader::read(std::int32_t& value) {
  const ReadItem item = ReadItem::of(value);
  return read(std::span<const ReadItem>(&item, 1));
}

ReadStatus FreeFormReader::read_each(std::span<float> values, std::size_t& done) {
  std::size_t i = 0;
  while (i < values.size()) {
    const std::string_view buffered = source_.buffered();
    // Scan only whole records: up to the last line end read so far.
    std::size_t whole = buffered.size();
    while (whole > 0 && buffered[whole - 1] != '\n') --whole;
    if (whole > 0) {
      const char* const begin = buffered.data();
      const char* const limit = begin + whole;
      const std::size_t first = i;
      const char* const p = scan_plain_reals(begin, limit, values, i);
      source_.skip_buffered(static_cast<std::size_t>(p - begin), static_cast<std::int64_t>(i - first));
      if (i == values.size()) break;
    }
    // A record that is not a plain number, or the end of what was read ahead: the long way.
    const ReadStatus status = read(values[i]);
    if (status != ReadStatus::ok) {
      done = i;
      return status;
    }
    ++i;
  }
  done = i;
  return ReadStatus::ok;
}

ReadStatus FreeFormReader::read(float& value) {
  if (!begin_statement()) return ReadStatus::end_of_file;
  // Fast path: one plain number, then the record end or a separator.
  const char* p = record_.data();
  const char* const end = p + record_.size();
  while (p < end && is_blank(*p)) ++p;
  if (p < end) {
    const char c = *p;
    const bool plain_start = is_digit(c) || c == '.' || (c == '-' && p + 1 < end && (is_digit(p[1]) || p[1] == '.'));
    if (plain_start) {
      float parsed = 0.0f;
      const auto [after, ec] = std::from_chars(p, end, parsed);
      if (ec == std::errc() && (after == end || ends_undelimited(*after))) {
        value = parsed;
        return ReadStatus::ok;
      }
    }
  }
  const ReadItem item = ReadItem::of(value);
  return read_items(std::span<const ReadItem>(&item, 1));
}

}  // namespace quillmere::text
