/*
 * Fills in the CF name, units and comment of the exported variable from the r2c header. There are
 * three cases: a yearly total, a precipitation frame file, and any other frame file, which is
 * taken as temperature.
 */
#include "r2c_export/cf_variable.h"

#include "base/variable.h"

namespace r2c_export {

CfVariable cf_variable(const quillmere::r2c_read::GridHeader& header) {
  CfVariable v;
  v.name = std::string(quillmere::file_key(header.variable));
  if (header.kind == quillmere::r2c_read::FileKind::total) {
    v.standard_name = "lwe_thickness_of_precipitation_amount";
    v.long_name = "yearly total precipitation";
    v.units = "mm";
    // Totals and precipitation frames both sum over time. They differ in standard name and units:
    // mm for a total, kg m-2 for a frame.
    v.cell_methods = "time: sum";
    v.comment =
        "the sum of the year's frames; a cell missing in any frame, which quillmere counts -1 in the total for "
        "each such frame, is missing";
  } else if (header.variable == quillmere::Variable::precipitation) {
    v.standard_name = "precipitation_amount";
    v.long_name = "precipitation over the time step";
    v.units = "kg m-2";
    v.cell_methods = "time: sum";
    v.comment =
        "each time step holds the amount of the hours in time_bnds; its time is the frame's stamp in the r2c "
        "file, one hour after the step's start";
  } else {
    // The temperature case sets no cell_methods, so that field stays empty.
    v.standard_name = "air_temperature";
    v.long_name = "air temperature";
    v.units = "degC";
    v.comment =
        "each time step holds the temperature at the start of the hours in time_bnds, standing for them; its time "
        "is the frame's stamp in the r2c file, one hour after that start; values beyond -100..100 degC were held "
        "to those limits by quillmere, and 100 degC, where it writes missing cells, is missing";
  }
  return v;
}

}  // namespace r2c_export
