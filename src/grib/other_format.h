#pragma once
// What the first bytes of an input that is not GRIB1 say it is, and the command that makes
// GRIB1 of it: the formats users download beside GRIB1 and mistake for it.

#include <string>

namespace quillmere::grib {

// "IN is a NetCDF file, not GRIB: `cdo -f grb copy IN OUT.grb` makes GRIB edition 1 of it" for
// NetCDF (classic or NetCDF-4), the same with `grib_set -s edition=1` for GRIB edition 2; empty
// for anything else, or a file that cannot be read.
std::string other_format_note(const std::string& input_name);

}  // namespace quillmere::grib
