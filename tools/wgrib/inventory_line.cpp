/*
 * Builds the two text forms of a GRIB1 record's inventory line from InventoryFields. Both share a
 * start "rec:offset:d=YYMMDDHH:NAME:" and an end "LEVEL:TIMERANGE:NAve=n" plus newline; the long
 * form puts the record's product definition numbers (kpds5, kpds6, kpds7, TR, P1, P2, TimeU)
 * between them. Numbers go through std::to_chars straight into the growing string, so the output
 * does not depend on the locale.
 */
#include "inventory_line.h"

#include <charconv>

namespace wgrib {
namespace {

// 24 characters hold any long with its sign, so to_chars cannot run out of room here.
void append_number(std::string& text, long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// Keeps only the last two decimal digits and writes a negative value as "00": data_date 20170315
// gives 20170315 / 10000 = 2017, written "17".
void append_two_digits(std::string& text, long value) {
  const long v = value < 0 ? 0 : value % 100;
  text.push_back(static_cast<char>('0' + v / 10));
  text.push_back(static_cast<char>('0' + v % 10));
}

void append_field(std::string& text, const char* key, long value) {
  text.append(key);
  append_number(text, value);
  text.push_back(':');
}

// "rec:offset:d=YYMMDDHH:NAME:", the start of both lines.
std::string line_start(const InventoryFields& f) {
  // Traced: record 1, offset 0, data_date 20170101, data_time 600 and name "TMP" give
  // "1:0:d=17010106:TMP:".
  std::string line;
  line.reserve(128);
  append_number(line, f.record);
  line.push_back(':');
  append_number(line, f.offset);
  line.append(":d=");
  append_two_digits(line, f.data_date / 10000);      // year of the century
  append_two_digits(line, f.data_date / 100 % 100);  // month
  append_two_digits(line, f.data_date % 100);        // day
  append_two_digits(line, f.data_time / 100);        // hour
  line.push_back(':');
  line.append(f.name);
  line.push_back(':');
  return line;
}

// "LEVEL:TIMERANGE:NAve=n\n", the end of both lines.
void append_end(std::string& line, const InventoryFields& f) {
  line.append(f.level_text);
  line.push_back(':');
  line.append(f.time_range_text);
  line.append(":NAve=");
  append_number(line, f.averaged);
  line.push_back('\n');
}

}  // namespace

std::string short_inventory_line(const InventoryFields& f) {
  std::string line = line_start(f);
  append_end(line, f);
  return line;
}

// The long form: the short form's fields with each product definition number written as
// "key=value:" between the name and the level text.
std::string inventory_line(const InventoryFields& f) {
  std::string line = line_start(f);
  append_field(line, "kpds5=", f.parameter);
  append_field(line, "kpds6=", f.level_type);
  append_field(line, "kpds7=", f.level);
  append_field(line, "TR=", f.time_range);
  append_field(line, "P1=", f.p1);
  append_field(line, "P2=", f.p2);
  append_field(line, "TimeU=", f.time_unit);
  append_end(line, f);
  return line;
}

}  // namespace wgrib
