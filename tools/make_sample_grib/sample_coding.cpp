/*
 * Picks the GRIB1 centre, table, parameter, level and value divisor from the variable, the coding
 * and the layout.
 */
#include "make_sample_grib/sample_coding.h"

namespace make_sample_grib {

ParameterCode parameter_code(const SampleOptions& options) noexcept {
  ParameterCode code;
  const bool rain = options.variable == Variable::precipitation;
  if (options.coding == Coding::ecmwf) {
    code.centre = 98;
    code.table = 128;
    code.parameter = rain ? 228 : 167;
    code.divisor = rain ? 1000.0 : 1.0;
    return code;
  }
  // NCEP precipitation in any layout other than rate keeps the struct defaults.
  if (!rain) {
    code.parameter = 11;
    code.level_type = 105;
    code.level = 2;
  } else if (options.layout == Layout::rate) {
    code.parameter = 59;
    // For example, 6-hour steps give a divisor of 21600, which turns mm per step into kg m-2 s-1.
    code.divisor = options.step_hours * 3600.0;
  }
  return code;
}

}  // namespace make_sample_grib
