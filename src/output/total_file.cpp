/*
 * Writes the yearly total file. The file is opened as a StagedFile, and the fixed sequence of
 * free-form header records is written into it. The rows of SUM are then written in the order the
 * domain code asks for, and the file is closed. It is returned without being renamed, so the
 * caller puts it in place together with the other outputs. If the file cannot be opened, a console
 * record names it and the Error is rethrown.
 */
#include "output/total_file.h"

#include <optional>

#include "base/error.h"
#include "base/fixed_text.h"
#include "output/formatters.h"
#include "output/free_form_writer.h"
#include "output/r2c_format.h"
#include "output/r2c_layout.h"

namespace quillmere::output {
namespace {

// A 41-column header text: ":keyword", its value from column `at` + 1, blanks to the end.
std::string keyword_text(std::string_view keyword, std::size_t at, std::string_view value) {
  // The label text is followed by the value, and the whole is padded to 41 columns. With `at` 0
  // and an empty value, as for EndHeader, the record is the label alone, padded.
  return padded(r2c::label(keyword, at) + std::string(value), 41);
}

// xCount and yCount are taken from SUM.columns and SUM.rows, not from total.grid. This way the
// header's counts always match the rows written after it.
void write_total_header(Sink& file, const TotalFile& total, const GridRows& SUM) {
  namespace keyword = r2c::keyword;
  using r2c::label;
  const std::string comment = "#" + std::string(40, ' ');
  write_free_form(file, {std::string(r2c::kRule) + " "});
  write_free_form(file, {keyword_text(keyword::FileType, 10, "r2c  ASCII  EnSim 1.0")});
  write_free_form(file, {comment});
  write_free_form(file, {"# DataType               2D Rect Cell    "});
  write_free_form(file, {comment});
  write_free_form(file, {keyword_text(keyword::Application, 25, "KELVARIN")});
  write_free_form(file, {keyword_text(keyword::Version, 25, "2.1.23")});
  write_free_form(file, {keyword_text(keyword::WrittenBy, 20, "quillmere")});
  write_free_form(file, {keyword_text(keyword::CreationDate, 20, "2022-02-24  21:29")});
  write_free_form(file, {comment});
  write_free_form(file, {"#--------------------------------------- "});
  write_free_form(file, {comment});
  write_free_form(file, {comment});
  write_free_form(file, {label(keyword::Projection, 26), total.PROJECTION});
  write_free_form(file, {label(keyword::Ellipsoid, 26), total.ELLIPSOID});
  write_free_form(file, {comment});
  write_free_form(file, {label(keyword::xOrigin, 26), total.grid.xOrigin});
  write_free_form(file, {label(keyword::yOrigin, 26), total.grid.yOrigin});
  write_free_form(file, {comment});
  write_free_form(file, {keyword_text(keyword::AttributeName, 15, r2c::kTotalAttributeName)});
  write_free_form(file, {keyword_text(keyword::AttributeUnits, 24, "1     mm")});
  write_free_form(file, {comment});
  write_free_form(file, {label(keyword::xCount, 26), SUM.columns});
  write_free_form(file, {label(keyword::yCount, 26), SUM.rows});
  write_free_form(file, {label(keyword::xDelta, 26), total.grid.xDelta});
  write_free_form(file, {label(keyword::yDelta, 26), total.grid.yDelta});
  write_free_form(file, {comment});
  write_free_form(file, {keyword_text(keyword::UnitConversion, 28, "1.000000")});
  write_free_form(file, {comment});
  write_free_form(file, {keyword_text(keyword::EndHeader, 0, "")});
}

}  // namespace

// put_integer fills exactly 4 characters with no terminating NUL, so the string is built with an
// explicit length. For example, 2017 becomes "2017_sum_pcp.r2c".
std::string total_file_name(std::int32_t year) {
  char field[4];
  put_integer(field, 4, year);
  return std::string(field, 4) + "_sum_pcp.r2c";
}

// The name is derived before opening so that the console record can name the file even when
// create() throws.
StagedFile write_total_file(const TotalFile& total, const GridRows& SUM, Sink& console) {
  const std::string name = total_file_name(total.year);
  // StagedFile has no default constructor and no move assignment. Emplacing into an optional
  // inside the try keeps the opened file alive after the try block.
  std::optional<StagedFile> opened;
  try {
    opened.emplace(StagedFile::create(name));
  } catch (const Error&) {
    // The console gets the name padded to 40 columns, and then the same Error is rethrown
    // unchanged.
    write_free_form(console, {"unable to open ", padded(name, 40)});
    throw;
  }
  Sink& file = opened->sink();
  write_total_header(file, total, SUM);
  // k runs from 1 to SUM.rows. written_row maps each output position to a row of SUM, using the
  // row count and the domain code.
  for (std::int32_t k = 1; k <= SUM.rows; ++k) {
    write_total_row(file, SUM.row(written_row(k, SUM.rows, total.domain_code)));
  }
  // A flush or close failure throws here, before the caller can rename the file. The output then
  // stays as NAME.partial.
  opened->close();
  // The file is moved out through StagedFile's noexcept move constructor.
  return std::move(*opened);
}

}  // namespace quillmere::output
