#pragma once
// What a field's unit (ecCodes' `units` key) says of its conversion: whether a temperature is in
// kelvin, and what scale factor makes precipitation millimetres per frame, so that the yearly
// total, summed from the frames, is millimetres too. A wrong factor is silently off by a
// thousand, or by the seconds of a step, in every frame.

#include <optional>
#include <string_view>

namespace quillmere::grib {

enum class PrecipitationUnit {
  metres,          // m: ECMWF's tp
  millimetres,     // kg m-2, mm: NCEP's APCP
  rate,            // kg m-2 s-1: a mean rate per second (PRATE)
  rate_in_metres,  // m s-1
  unknown,         // anything else: the values as decoded
};

PrecipitationUnit precipitation_unit(std::string_view units);

// The scale factor that makes precipitation of `unit` millimetres per step of `step_hours`: 1000
// for metres, 1 for millimetres, the seconds of a step for a rate per second (and 1000 times
// that for metres per second); nothing for an unknown unit.
std::optional<long> millimetre_factor(PrecipitationUnit unit, long step_hours);

// Whether `units` are kelvin ("K").
bool is_kelvin(std::string_view units);

// Whether `units` are degrees Celsius ("C", "deg C", "degC", "°C"), as some centres' local tables
// have them.
bool is_celsius(std::string_view units);

// Whether `units` say nothing of the field ("unknown", as ecCodes has it for a parameter its
// tables lack, or empty).
bool is_unknown(std::string_view units);

}  // namespace quillmere::grib
