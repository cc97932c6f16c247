#pragma once
// Free-form records: a list of items (texts, integers, reals) laid out by the general
// rules rather than by a layout of their own. Integers take 12 columns, reals 15; a text
// is written as held, after one blank when it starts a record or follows a number.
// Records never pass column 80: an item that does not fit starts a new record, and a text
// too long for a whole record is continued on the next ones.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/sink.h"

namespace quillmere::output {

inline constexpr int kRecordWidth = 80;

class FreeFormRecord {
 public:
  explicit FreeFormRecord(Sink& sink) : sink_(sink) {}
  FreeFormRecord(const FreeFormRecord&) = delete;
  ~FreeFormRecord() = default;  // call end(): a record is never ended implicitly

  FreeFormRecord& text(std::string_view text);
  FreeFormRecord& integer(std::int32_t value);
  FreeFormRecord& real(float value);
  // Ends the last record of this write.
  void end();

 private:
  enum class Last { none, number, text };
  void number_field(int width);
  void finish_record();

  Sink& sink_;
  char line_[kRecordWidth + 8];
  int used_ = 0;
  Last last_ = Last::none;
};

// One item of a free-form write, for the short form write_free_form(sink, {...}).
struct Item {
  enum class Kind { text, integer, real };
  Item(std::string_view t) : kind(Kind::text), text(t) {}
  Item(const char* t) : kind(Kind::text), text(t) {}
  Item(const std::string& t) : kind(Kind::text), text(t) {}
  Item(std::int32_t v) : kind(Kind::integer), integer(v) {}
  Item(float v) : kind(Kind::real), real(v) {}
  Item(double) = delete;  // say which precision is meant

  Kind kind;
  std::string_view text;
  std::int32_t integer = 0;
  float real = 0.0f;
};

// One free-form write of `items` to `sink`.
void write_free_form(Sink& sink, std::initializer_list<Item> items);

}  // namespace quillmere::output
