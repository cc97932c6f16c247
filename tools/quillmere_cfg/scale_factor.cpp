/*
 * Chooses the scale factor that quillmere.cfg writes for a field, and the comment that gives its
 * reason. scale_factor finds the unit's precipitation class and that class's millimetre factor for
 * the step. It then either echoes a --scale value, noting the unit's own factor where the two
 * differ, or writes the unit's factor with a reason for each class. A unit with no factor gets 1,
 * the values as decoded.
 */
#include "quillmere_cfg/scale_factor.h"

#include <charconv>

#include "grib/field_units.h"

namespace quillmere_cfg {
namespace {

// The shortest text that reads back as `value`.
std::string number(double value) {
  char text[32];
  // to_chars without a format writes the shortest text that reads back as the same double, so
  // 1000.0 gives "1000"; the string ends where to_chars stopped writing.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::string field_in_units(const std::string& field, const std::string& units) {
  return quillmere::grib::is_unknown(units) ? field + " of unknown unit" : field + " in " + units;
}

ScaleFactor scale_factor(const std::string& units, const std::string& field, long step_hours,
                         std::optional<double> given) {
  using quillmere::grib::PrecipitationUnit;
  const std::string comment = "scale factor: " + field_in_units(field, units);
  const PrecipitationUnit unit = quillmere::grib::precipitation_unit(units);
  const std::optional<long> factor = quillmere::grib::millimetre_factor(unit, step_hours);
  if (given) {
    const std::string text = number(*given);
    // The unit's own factor is mentioned only when it exists and differs from --scale: a given
    // 1000 for tp in m gives just "scale factor: 1000 (--scale)".
    if (!factor || static_cast<double>(*factor) == *given)
      return {text, *given, "scale factor: " + text + " (--scale)"};
    return {text, *given,
            "scale factor: " + text + " (--scale; " + field_in_units(field, units) + " gives " +
                std::to_string(*factor) + ")"};
  }
  if (!factor) return {"1", 1, comment + ": as decoded"};
  const std::string value = std::to_string(*factor);
  const auto as_double = static_cast<double>(*factor);
  switch (unit) {
    case PrecipitationUnit::metres: return {value, as_double, comment + ": 1000 makes mm, the yearly total too"};
    case PrecipitationUnit::millimetres: return {value, as_double, comment + ": already mm, the yearly total too"};
    case PrecipitationUnit::rate:
    case PrecipitationUnit::rate_in_metres:
      // For a 6-hour step this reads "times the 21600 s of a step", and a rate in metres adds "and
      // 1000 mm a metre".
      return {value, as_double,
              comment + ": a rate per second: times the " + std::to_string(step_hours * 3600) + " s of a step" +
                  (unit == PrecipitationUnit::rate_in_metres ? " and 1000 mm a metre" : "") +
                  " makes mm, the yearly total too"};
    case PrecipitationUnit::unknown: break;
  }
  // Reached when the switch breaks for PrecipitationUnit::unknown, with the same "as decoded"
  // reply as a unit that has no factor.
  return {"1", 1, comment + ": as decoded"};
}

}  // namespace quillmere_cfg
