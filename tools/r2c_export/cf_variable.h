#pragma once
// How an export names and describes the r2c file's variable, in the words of the CF conventions
// and of UDUNITS.

#include <string>

#include "r2c_read/r2c_grid.h"

namespace r2c_export {

struct CfVariable {
  std::string name;           // the NetCDF variable: the r2c ":Name", pcp or tmp
  std::string standard_name;  // from the CF standard name table
  std::string long_name;
  std::string units;         // as UDUNITS spells the header's units
  std::string cell_methods;  // empty when none applies
  std::string comment;       // what each time step holds
};

// A frame file of precipitation is in kg m-2 per time step (its ":AttributeUnits 1 kg/(m^2)"), a
// yearly total in mm (":AttributeUnits 1 mm", the same numbers as water depth); temperature in
// degrees Celsius (":AttributeUnits dC", after the kelvin code took 273.15 off).
CfVariable cf_variable(const quillmere::r2c_read::GridHeader& header);

}  // namespace r2c_export
