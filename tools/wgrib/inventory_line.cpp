#include "inventory_line.h"

#include <charconv>

namespace wgrib {
namespace {

void append_number(std::string& text, long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

void append_two_digits(std::string& text, long value) {
  const long v = value < 0 ? 0 : value % 100;
  text.push_back(static_cast<char>('0' + v / 10));
  text.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string inventory_line(long record, long offset, long data_date, long data_time, std::string_view short_name) {
  std::string line;
  line.reserve(32 + short_name.size());
  append_number(line, record);
  line.push_back(':');
  append_number(line, offset);
  line.append(":d=");
  append_two_digits(line, data_date / 10000);      // year of the century
  append_two_digits(line, data_date / 100 % 100);  // month
  append_two_digits(line, data_date % 100);        // day
  append_two_digits(line, data_time / 100);        // hour
  line.push_back(':');
  line.append(short_name);
  line.push_back('\n');
  return line;
}

}  // namespace wgrib
