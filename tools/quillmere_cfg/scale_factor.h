#pragma once
// The scale factor of quillmere.cfg: what makes a field's decoded values millimetres per frame
// (so that the yearly total, summed from the frames, is millimetres too), with the comment
// saying why. A wrong factor is silently off by a thousand in every frame, hence its own unit.

#include <optional>
#include <string>

namespace quillmere_cfg {

struct ScaleFactor {
  std::string value;    // "1000", "21600", "1"...
  double factor = 1;    // the value as quillmere reads it
  std::string comment;  // "scale factor: tp in m: 1000 makes mm, the yearly total too"
};

// A field and its unit in a comment: "tp in m", or "parameter 1 of table 255 (centre 98) of
// unknown unit" where ecCodes' units say nothing.
std::string field_in_units(const std::string& field, const std::string& units);

// The factor of a field named `field` in ecCodes' `units`, for frames `step_hours` apart:
// metres 1000; kg m-2 (or mm) 1; a rate per second the seconds of a step (times 1000 for a
// rate in metres); anything else, kelvin included, 1: the values as decoded. A factor `given`
// on the command line is written instead, the comment saying what the unit gives when that
// differs.
ScaleFactor scale_factor(const std::string& units, const std::string& field, long step_hours,
                         std::optional<double> given = std::nullopt);

}  // namespace quillmere_cfg
