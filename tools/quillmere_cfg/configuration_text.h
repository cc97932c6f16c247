#pragma once
// The quillmere.cfg of a GRIB file's grid: its twelve records, each value followed by a short
// comment saying where it came from (quillmere reads the value and skips the rest of the line).

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "grib/grib_facts.h"

namespace quillmere_cfg {

namespace grib = quillmere::grib;
using grib::GribFacts;

// The texts the GRIB file cannot know, a time step for files of one record, and a scale factor
// for precipitation of a unit whose factor is not known.
struct Settings {
  std::string projection = "LATLONG";
  std::string ellipsoid = "WGS84";
  std::optional<long> time_step;  // hours; else from the first two records
  std::optional<double> scale;    // the scale factor; else the unit's
};

// The configuration text, and what the user should know of the records it is for.
struct Configuration {
  std::string text;
  std::vector<std::string> warnings;
};

// Why a file cannot be converted as it is, and the command that makes it convertible.
struct Refusal {
  std::string text;
};

// Record 1's values as decoded, a missing point NaN: asked for only when the field's unit does not
// say whether a temperature is in kelvin.
using FirstValues = std::function<std::vector<double>()>;

// The configuration, or why there is none: the grid is not a regular latitude/longitude grid
// with columns west to east (reduced, Gaussian, rotated, projected, east to west), the first
// message is not GRIB1, the time step cannot be known, the records do not hold one time step
// each (accumulations since the forecast start, one hour of rain every six, instants off the
// steps...), with what makes per-step records, the field is of unknown unit and neither its
// name nor the file's says which variable it is, or it is precipitation of a unit whose factor
// is not known and no scale factor is given.
//
// The variable is the field's when its name is one of the common products' (2t, tp, ...), else
// the key quillmere reads in the file name (tmp or pcp in characters 10 to 12). The kelvin code
// is the unit's; for a temperature whose unit is neither kelvin nor degrees C (a parameter
// ecCodes does not know, as CDO writes a NetCDF variable it cannot name), it is record 1's
// values' as quillmere judges its first frame: kelvin when more than half are above 150.
std::variant<Configuration, Refusal> configuration_text(const GribFacts& facts, const Settings& settings,
                                                        const FirstValues& first_values);

}  // namespace quillmere_cfg
