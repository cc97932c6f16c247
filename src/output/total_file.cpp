#include "output/total_file.h"

#include <optional>

#include "output/error.h"
#include "output/fields.h"
#include "output/free_form.h"
#include "output/r2c_layout.h"

namespace quillmere::output {

std::string total_file_name(std::int32_t year) {
  char field[4];
  put_integer(field, 4, year);
  return std::string(field, 4) + "_sum_pcp.r2c";
}

void write_total_file(run::RunContext& ctx, Sink& console) {
  if (ctx.APP != "PCP") return;
  ctx.FLN.set(run::kTotalName, total_file_name(ctx.run_year));
  const std::string entry = ctx.FLN.get(run::kTotalName);
  const std::string name(run::trim_trailing_blanks(entry));
  std::optional<Sink> opened;
  try {
    opened.emplace(Sink::create_file(name));
  } catch (const Error&) {
    write_free_form(console, {"unable to open ", std::string_view(entry).substr(0, 40)});
    throw;
  }
  Sink& file = *opened;
  const run::Configuration& cfg = ctx.config;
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
  write_free_form(file, {":Projection               ", cfg.PROJECTION});
  write_free_form(file, {":Ellipsoid                ", cfg.ELLIPSOID});
  write_free_form(file, {comment});
  write_free_form(file, {":xOrigin                  ", cfg.xOrigin});
  write_free_form(file, {":yOrigin                  ", cfg.yOrigin});
  write_free_form(file, {comment});
  write_free_form(file, {":AttributeName 1 pcp                     "});
  write_free_form(file, {":AttributeUnits         1     mm         "});
  write_free_form(file, {comment});
  write_free_form(file, {":xCount                   ", ctx.SUM.columns()});
  write_free_form(file, {":yCount                   ", ctx.SUM.rows()});
  write_free_form(file, {":xDelta                   ", cfg.xDelta});
  write_free_form(file, {":yDelta                   ", cfg.yDelta});
  write_free_form(file, {comment});
  write_free_form(file, {":UnitConversion             1.000000     "});
  write_free_form(file, {comment});
  write_free_form(file, {":EndHeader                               "});

  const fields::Grid& SUM = ctx.SUM;
  for (std::int32_t k = 1; k <= SUM.rows(); ++k) {
    write_total_row(file, SUM.row(fields::written_row(k, SUM.rows(), cfg.domain_code)), cfg.scale_factor);
  }
  file.close();
}

}  // namespace quillmere::output
