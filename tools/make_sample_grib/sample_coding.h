#pragma once

#include "make_sample_grib/sample_options.h"

namespace make_sample_grib {

// The parameter the records are coded as (GRIB1 section 1) and the unit of their values.
struct ParameterCode {
  long centre = 7;
  long table = 2;       // table2Version
  long parameter = 61;  // indicatorOfParameter
  long level_type = 1;  // indicatorOfTypeOfLevel
  long level = 0;
  // The generator's amounts (mm over a record's period) or temperatures (K) are divided by this:
  // 1 for kg m-2 and K, 1000 for metres, the seconds of a step for a rate per second.
  double divisor = 1.0;
};

// NCEP: centre 7, table 2: tp = 61 (kg m-2) and prate = 59 (kg m-2 s-1) at the surface, 2t = 11
// at 2 m. ECMWF: centre 98, table 128: tp = 228 (m) and 2t = 167, both at the surface, as ECMWF
// codes them.
ParameterCode parameter_code(const SampleOptions& options) noexcept;

}  // namespace make_sample_grib
