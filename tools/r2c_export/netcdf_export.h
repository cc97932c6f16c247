#pragma once
// An r2c file written as NetCDF, following the CF conventions (CF-1.8): the variable on (time,
// lat, lon), latitudes north to south and longitudes west to east with their cell bounds, one
// time step per frame dated by the frame's stamp with time_bnds the hours it holds, missing cells
// as _FillValue. A yearly total is one time step whose bounds are the 365 days of quillmere's
// frame clock (8760 hours from 1 January 00:00), its time their middle.

#include <cstdint>
#include <string>

#include "r2c_export/export_settings.h"
#include "r2c_read/r2c_reader.h"

namespace r2c_export {

// The fill value of missing cells: the NetCDF library's own default for floats.
float fill_value();

struct ExportSummary {
  std::int32_t steps = 0;     // time steps written
  std::int64_t missing = 0;   // cells written as fill, too wide ones included
  std::int64_t too_wide = 0;  // cells the file holds as "********"
  std::string first_stamp;    // the first and last frames' stamps; empty for a total
  std::string last_stamp;
};

// Reads the grids of `stream`, whose header is read, one at a time into the NetCDF file made at
// `path` (errors name `shown`). Throws quillmere::Error at the file's line of the first fault.
ExportSummary write_netcdf(quillmere::r2c_read::R2cStream& stream, const ExportSettings& settings,
                           const std::string& path, const std::string& shown);

}  // namespace r2c_export
