#pragma once
// What a GRIB1 record holds, read with ecCodes: its reference time and the instant or period it
// holds from there.

#include <eccodes.h>

#include <optional>

#include "records/layout_survey.h"

namespace quillmere::grib {

// The product definition octets (time range, P1, P2, unit) say whether the record has one
// time at all; ecCodes' step types say what it is: ECMWF's accumulations coded as forecasts
// (time range 0, stepTypeForConversion accum) are the period from the reference time to P1.
// Nothing for a record of no single time (a climatology, a unit of months).
std::optional<records::RecordTime> record_time(codes_handle* h);

}  // namespace quillmere::grib
