/*
 * Maps ecCodes unit strings to the precipitation scale that gives millimetres per step, and
 * recognises temperature units and empty ones, by exact string match only; any other spelling
 * counts as unknown.
 */
#include "grib/field_units.h"

namespace quillmere::grib {

PrecipitationUnit precipitation_unit(std::string_view units) {
  if (units == "m") return PrecipitationUnit::metres;
  if (units == "kg m**-2" || units == "kg m-2" || units == "mm") return PrecipitationUnit::millimetres;
  if (units == "kg m**-2 s**-1" || units == "kg m-2 s-1") return PrecipitationUnit::rate;
  if (units == "m s**-1") return PrecipitationUnit::rate_in_metres;
  return PrecipitationUnit::unknown;
}

std::optional<long> millimetre_factor(PrecipitationUnit unit, long step_hours) {
  const long step_seconds = step_hours * 3600;
  switch (unit) {
    case PrecipitationUnit::metres: return 1000;
    case PrecipitationUnit::millimetres: return 1;
    // A mean rate over a 6-hour step gives 6 * 3600 = 21600 times kg m-2 s-1, which is millimetres
    // per step.
    case PrecipitationUnit::rate: return step_seconds;
    case PrecipitationUnit::rate_in_metres: return step_seconds * 1000;
    case PrecipitationUnit::unknown: break;
  }
  return std::nullopt;
}

bool is_kelvin(std::string_view units) { return units == "K"; }

bool is_celsius(std::string_view units) {
  return units == "C" || units == "deg C" || units == "degC" || units == "\u00B0C";
}

bool is_unknown(std::string_view units) { return units.empty() || units == "unknown"; }

}  // namespace quillmere::grib
