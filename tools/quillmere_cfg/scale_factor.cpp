#include "quillmere_cfg/scale_factor.h"

namespace quillmere_cfg {

ScaleFactor scale_factor(const std::string& units, const std::string& short_name, long step_hours) {
  const std::string comment = "scale factor: " + short_name + " in " + units;
  if (units == "m") return {"1000", comment + ": 1000 makes mm, the yearly total too"};
  if (units == "kg m**-2 s**-1" || units == "kg m-2 s-1" || units == "m s**-1") {
    const bool metres = units == "m s**-1";
    const long step_seconds = step_hours * 3600;
    return {std::to_string(step_seconds * (metres ? 1000 : 1)),
            comment + ": a rate per second: times the " + std::to_string(step_seconds) + " s of a step" +
                (metres ? " and 1000 mm a metre" : "") + " makes mm, the yearly total too"};
  }
  if (units == "kg m**-2" || units == "mm" || units == "kg m-2") {
    return {"1", comment + ": already mm, the yearly total too"};
  }
  return {"1", comment + ": as decoded"};
}

}  // namespace quillmere_cfg
