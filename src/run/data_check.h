#pragma once
// quillmere.cfg checked against the data it converts. Before the decoder runs: the grid, row
// order and unit of the input's first GRIB1 record against the configured grid, domain code,
// kelvin code and, for precipitation, scale factor. On frame 1 of a temperature run: its
// values against the kelvin code. A configuration written for another basin, for the other
// variable or by an older quillmere-cfg would otherwise give frames that look right and are
// not: a grid on another continent or upside down, a thousandth of the rain, 100.00 °C
// everywhere.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/variable.h"
#include "fields/variable_steps.h"
#include "grib/grib_facts.h"
#include "run/configuration.h"
#include "run/settings.h"

namespace quillmere::run {

// What the data of a run's first record says against its configuration.
struct DataFindings {
  // One per configuration record the data contradicts, in record order: "configuration record
  // 5 (xDelta) is 0.062, but ...", naming the record, its value and the data's.
  std::vector<std::string> contradictions;
  // Why the grid is not checked (a grid of another kind than r2c's); empty when it is.
  std::string grid_unchecked;
};

// What `facts` say against `cfg` for a run of `variable` (the file name's key). The grid
// (counts, corner, cell size, row order) is checked when it is a regular latitude/longitude
// grid with columns west to east. Unless the field is known to be the other variable (the
// record check stops such a run, naming the field): the kelvin code of a temperature in kelvin
// or degrees Celsius, and the scale factor of precipitation in a unit of precipitation; other
// units tell nothing here.
DataFindings check_against_data(const grib::GribFacts& facts, const Configuration& cfg, Variable variable);

// Before the decoder runs and before any output is touched: reads the first records of `input`
// (the input as the decoder is given it) and throws Error, naming quillmere.cfg, every
// contradiction and quillmere-cfg as the way to a configuration that fits, when the
// configuration contradicts them; with `mode` warn, warns so instead. An input that ecCodes
// cannot read as GRIB1, and a grid of another kind, are warned of and not checked.
void check_configuration(const std::string& input, const Configuration& cfg, Variable variable, RecordCheckMode mode);

// The stop of a temperature run whose frame 1, as `counts` saw it, says that the kelvin code of
// `cfg` is wrong (fields::first_frame_kelvin_hint); nothing when it fits.
std::optional<Error> kelvin_code_stop(const fields::StepCounts& counts, const Configuration& cfg,
                                      const std::string& input);

}  // namespace quillmere::run
