#include "output/total_file.h"

#include <optional>

#include "base/error.h"
#include "base/fixed_text.h"
#include "output/formatters.h"
#include "output/free_form_writer.h"
#include "output/r2c_layout.h"

namespace quillmere::output {

std::string total_file_name(std::int32_t year) {
  char field[4];
  put_integer(field, 4, year);
  return std::string(field, 4) + "_sum_pcp.r2c";
}

StagedFile write_total_file(const TotalFile& total, const GridRows& SUM, Sink& console) {
  const std::string name = total_file_name(total.year);
  std::optional<StagedFile> opened;
  try {
    opened.emplace(StagedFile::create(name));
  } catch (const Error&) {
    write_free_form(console, {"unable to open ", padded(name, 40)});
    throw;
  }
  Sink& file = opened->sink();
  const std::string comment = "#" + std::string(40, ' ');
  write_free_form(file, {"########################################"
                         " "});
  write_free_form(file, {":FileType r2c  ASCII  EnSim 1.0          "});
  write_free_form(file, {comment});
  write_free_form(file, {"# DataType               2D Rect Cell    "});
  write_free_form(file, {comment});
  write_free_form(file, {":Application             KELVARIN        "});
  write_free_form(file, {":Version                 2.1.23          "});
  write_free_form(file, {":WrittenBy          quillmere            "});
  write_free_form(file, {":CreationDate       2022-02-24  21:29    "});
  write_free_form(file, {comment});
  write_free_form(file, {"#--------------------------------------- "});
  write_free_form(file, {comment});
  write_free_form(file, {comment});
  write_free_form(file, {":Projection               ", total.PROJECTION});
  write_free_form(file, {":Ellipsoid                ", total.ELLIPSOID});
  write_free_form(file, {comment});
  write_free_form(file, {":xOrigin                  ", total.grid.xOrigin});
  write_free_form(file, {":yOrigin                  ", total.grid.yOrigin});
  write_free_form(file, {comment});
  write_free_form(file, {":AttributeName 1 pcp                     "});
  write_free_form(file, {":AttributeUnits         1     mm         "});
  write_free_form(file, {comment});
  write_free_form(file, {":xCount                   ", SUM.columns});
  write_free_form(file, {":yCount                   ", SUM.rows});
  write_free_form(file, {":xDelta                   ", total.grid.xDelta});
  write_free_form(file, {":yDelta                   ", total.grid.yDelta});
  write_free_form(file, {comment});
  write_free_form(file, {":UnitConversion             1.000000     "});
  write_free_form(file, {comment});
  write_free_form(file, {":EndHeader                               "});

  for (std::int32_t k = 1; k <= SUM.rows; ++k) {
    write_total_row(file, SUM.row(written_row(k, SUM.rows, total.domain_code)));
  }
  opened->close();
  return std::move(*opened);
}

}  // namespace quillmere::output
