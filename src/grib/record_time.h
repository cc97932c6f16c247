#pragma once
// What a GRIB record holds, read with ecCodes: its reference time and the instant or period it
// holds from there. GRIB1 from its product definition octets; GRIB2 from its product
// definition template (instants, and one statistically processed period).

#include <eccodes.h>

#include <optional>
#include <string>

#include "records/layout_survey.h"

namespace quillmere::grib {

// The product definition octets (time range, P1, P2, unit) say whether the record has one
// time at all; ecCodes' step types say what it is: ECMWF's accumulations coded as forecasts
// (time range 0, stepTypeForConversion accum) are the period from the reference time to P1.
// Nothing for a record of no single time (a climatology, a unit of months).
std::optional<records::RecordTime> record_time(codes_handle* h);

// The coding of the record's time, for a message saying it gives no single time: "time-range
// indicator 123 and time unit 1", "product definition template 4.9".
std::string time_coding_text(codes_handle* h);

}  // namespace quillmere::grib
