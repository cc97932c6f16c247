/*
 * Lays each item straight into line_ at used_ and sends the record to the sink when the next item
 * would pass column 80, or when end() is called; last_ tells a text whether a number precedes it
 * and so needs a blank.
 */
#include "output/free_form_writer.h"

#include <cstring>

#include "output/formatters.h"

namespace quillmere::output {

// With nothing laid out, as after an empty write, this still sends an empty line.
void FreeFormRecord::finish_record() {
  sink_.write(std::string_view(line_, static_cast<std::size_t>(used_)));
  sink_.end_line();
  used_ = 0;
  last_ = Last::none;
}

void FreeFormRecord::number_field(int width) {
  // An empty record takes any number without a break; integers fit six to a record (72 columns, a
  // seventh would reach 84), reals five.
  if (used_ > 0 && used_ + width > kRecordWidth) finish_record();
}

FreeFormRecord& FreeFormRecord::integer(std::int32_t value) {
  number_field(kFreeFormIntegerWidth);
  used_ = static_cast<int>(put_free_form_integer(line_ + used_, value) - line_);
  last_ = Last::number;
  return *this;
}

FreeFormRecord& FreeFormRecord::real(float value) {
  number_field(kFreeFormRealWidth);
  used_ = static_cast<int>(put_free_form_real(line_ + used_, value) - line_);
  last_ = Last::number;
  return *this;
}

FreeFormRecord& FreeFormRecord::text(std::string_view text) {
  int separator = last_ == Last::number ? 1 : 0;
  if (used_ > 0 && used_ + separator + static_cast<int>(text.size()) > kRecordWidth) {
    finish_record();
    separator = 0;
  }
  if (used_ == 0) separator = 1;  // every record that starts with a text starts with a blank
  if (separator) line_[used_++] = ' ';
  // A 200-character text at a record start becomes a blank and 79 characters, again a blank and
  // 79, then a blank and 42.
  for (;;) {
    const auto room = static_cast<std::size_t>(kRecordWidth - used_);
    const std::size_t piece = text.size() < room ? text.size() : room;
    std::memcpy(line_ + used_, text.data(), piece);
    used_ += static_cast<int>(piece);
    text.remove_prefix(piece);
    if (text.empty()) break;
    finish_record();
    line_[used_++] = ' ';
  }
  last_ = Last::text;
  return *this;
}

void FreeFormRecord::end() { finish_record(); }

void write_free_form(Sink& sink, std::initializer_list<Item> items) {
  FreeFormRecord record(sink);
  for (const Item& item : items) {
    switch (item.kind) {
      case Item::Kind::text: record.text(item.text); break;
      case Item::Kind::integer: record.integer(item.integer); break;
      case Item::Kind::real: record.real(item.real); break;
    }
  }
  record.end();
}

}  // namespace quillmere::output
