#pragma once
// A fixed-layout line: fields of fixed width written left to right with nothing between
// them, built in memory and then written whole.

#include <cstdint>
#include <string>
#include <string_view>

#include "output/formatters.h"
#include "output/sink.h"

namespace quillmere::output {

class FixedLine {
 public:
  FixedLine& text(int width, std::string_view value) {
    return put(width, [&](char* p) { return put_text(p, width, value); });
  }
  FixedLine& literal(std::string_view value) {
    line_.append(value);
    return *this;
  }
  FixedLine& integer(int width, std::int64_t value) {
    return put(width, [&](char* p) { return put_integer(p, width, value); });
  }
  FixedLine& zero_filled(int width, std::int64_t value) {
    return put(width, [&](char* p) { return put_zero_filled(p, width, value); });
  }
  FixedLine& decimal(int width, int decimals, float value) {
    return put(width, [&](char* p) { return put_decimal(p, width, decimals, value); });
  }
  FixedLine& skip(int count) {
    return put(count, [&](char* p) { return put_skip(p, count); });
  }

  std::string_view view() const { return line_; }
  // Writes the line to `sink` and ends it.
  void write_to(Sink& sink) const { sink.line(line_); }

 private:
  template <typename Put>
  FixedLine& put(int width, Put&& format) {
    const std::size_t at = line_.size();
    line_.resize(at + static_cast<std::size_t>(width));
    format(line_.data() + at);
    return *this;
  }
  std::string line_;
};

}  // namespace quillmere::output
