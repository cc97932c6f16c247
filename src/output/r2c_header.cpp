/*
 * Builds the frame file's header line by line with FixedLine, each line either a 40-column field
 * or a keyword label padded to 20 columns followed by its value, in the keyword order of
 * r2c::kFrameKeywords. The clock's CDAY and TIME strings are cut into date and time pieces at
 * fixed offsets.
 */
#include "output/r2c_header.h"

#include <string>

#include "base/fixed_text.h"
#include "output/fixed_line.h"
#include "output/formatters.h"
#include "output/r2c_format.h"

namespace quillmere::output {
namespace {

// std::string_view::substr throws std::out_of_range when `from` is past the end of the text, and
// gives a shorter piece when the text ends early.
std::string_view sub(const std::string& text, std::size_t from, std::size_t count) {
  return std::string_view(text).substr(from, count);
}

// "2024-07-31" of the CDAY "20240731".
std::string dashed_date(const std::string& d) {
  return std::string(sub(d, 0, 4)) + "-" + std::string(sub(d, 4, 2)) + "-" + std::string(sub(d, 6, 2));
}

// "12:34" of the TIME "123456.789".
std::string hours_minutes(const std::string& t) { return std::string(sub(t, 0, 2)) + ":" + std::string(sub(t, 2, 2)); }

void comment40(Sink& unit) { FixedLine().text(40, "#                                       ").write_to(unit); }

// A 40-column header line: ":keyword", its value from column `at` + 1, blanks to the end.
void keyword_line(Sink& unit, std::string_view keyword, std::size_t at, std::string_view value) {
  // Example: ":FileType" is padded to 10 columns, "r2c  ASCII  EnSim 1.0" follows, and the
  // resulting 31 columns are padded to 40.
  FixedLine().text(40, padded(r2c::label(keyword, at) + std::string(value), 40)).write_to(unit);
}

}  // namespace

void write_info_lines(Sink& console, const ClockText& clock) {
  // With TIME "123456.789" the line reads "  runtime    12:34:56" after its 10-column Info field.
  FixedLine()
      .text(10, "Info: ")
      .literal("  runtime    ")
      .literal(hours_minutes(clock.TIME))
      .literal(":")
      .literal(sub(clock.TIME, 4, 2))
      .write_to(console);
  FixedLine().text(10, "Info: ").literal("  rundate  ").literal(dashed_date(clock.CDAY)).write_to(console);
}

void WRITE_HEADER(const R2cHeader& header, const ClockText& clock, Sink& unit, Sink& console) {
  namespace keyword = r2c::keyword;
  using r2c::label;
  // The Info lines go to the console before any header byte is written to the unit.
  write_info_lines(console, clock);

  FixedLine().text(40, r2c::kRule).write_to(unit);
  keyword_line(unit, keyword::FileType, 10, "r2c  ASCII  EnSim 1.0");
  comment40(unit);
  FixedLine().text(40, "# DataType               2D Rect Cell   ").write_to(unit);
  comment40(unit);
  keyword_line(unit, keyword::application, 25, "KELVARIN");
  keyword_line(unit, keyword::Version, 25, "2024-08-06");
  keyword_line(unit, keyword::WrittenBy, 25, "quillmere.exe");
  FixedLine()
      .text(20, label(keyword::CreationDate, 20))
      .literal(dashed_date(clock.CDAY))
      .literal("  ")
      .literal(hours_minutes(clock.TIME))
      .write_to(unit);
  comment40(unit);
  FixedLine().text(40, "#---------------------------------------").write_to(unit);
  comment40(unit);

  // The variable's name right-aligned in 16 columns, then 4 blanks: "pcp    ".
  FixedLine().text(20, label(keyword::Name, 20)).text(16, file_key(header.variable)).skip(4).write_to(unit);

  FixedLine().text(40, "#     ").write_to(unit);
  // At most 16 characters of the projection and of the ellipsoid are kept, each set in a 20-column
  // field.
  FixedLine().text(20, label(keyword::Projection, 20)).text(20, header.PROJECTION.substr(0, 16)).write_to(unit);
  FixedLine().text(20, label(keyword::Ellipsoid, 20)).text(20, header.ELLIPSOID.substr(0, 16)).write_to(unit);
  comment40(unit);
  // Origins and cell sizes are written with six decimals in 20 columns; the counts take 16
  // columns.
  FixedLine().text(20, label(keyword::xOrigin, 20)).decimal(20, 6, header.grid.xOrigin).write_to(unit);
  FixedLine().text(20, label(keyword::yOrigin, 20)).decimal(20, 6, header.grid.yOrigin).write_to(unit);
  FixedLine().text(20, label(keyword::xCount, 20)).integer(16, header.grid.xcount).write_to(unit);
  FixedLine().text(20, label(keyword::yCount, 20)).integer(16, header.grid.ycount).write_to(unit);
  FixedLine().text(20, label(keyword::xDelta, 20)).decimal(20, 6, header.grid.xDelta).write_to(unit);
  FixedLine().text(20, label(keyword::yDelta, 20)).decimal(20, 6, header.grid.yDelta).write_to(unit);
  comment40(unit);
  FixedLine().text(20, label(keyword::SourceFile, 20)).text(20, "grib             ").write_to(unit);
  comment40(unit);
  // The units left-aligned in 10 columns, right-aligned in 20.
  FixedLine()
      .text(20, label(keyword::AttributeUnits, 20))
      .text(20, padded(r2c::units_of(header.variable), 10))
      .write_to(unit);
  comment40(unit);
  // This is the header's 29th line.
  FixedLine().text(20, label(keyword::EndHeader, 20)).write_to(unit);
}

}  // namespace quillmere::output
