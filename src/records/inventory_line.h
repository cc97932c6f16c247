#pragma once
// The inventory line of a GRIB1 record, in the classic decoder's form
// "rec:offset:d=YYMMDDHH:NAME:kpds5=P:kpds6=L:kpds7=V:TR=t:P1=a:P2=b:TimeU=u:LEVEL:TIMERANGE:NAve=n":
// our wgrib writes it, quillmere reads it back to check the records against the frame calendar.
// Writer and reader live here together so that the two cannot drift apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/time_range.h"

namespace quillmere::records {

// What the inventory line says of one GRIB1 record.
struct InventoryFields {
  std::int64_t record = 0;  // GRIB1 records counted from 1 (GRIB2 messages are not counted)
  std::int64_t offset = 0;  // byte offset of the record in the file
  // The reference time, d=YYMMDDHH: the year within its century, then month, day and hour.
  std::int32_t year_of_century = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::string name;  // ecCodes' short name, or another decoder's name for the parameter
  // The product definition octets, as they stand in the record.
  std::int64_t parameter = 0;   // kpds5, octet 9
  std::int64_t level_type = 0;  // kpds6, octet 10
  std::int64_t level = 0;       // kpds7, octets 11-12 as one number
  std::int64_t time_range = 0;  // TR, octet 21: the time-range indicator
  std::int64_t p1 = 0;          // octet 19
  std::int64_t p2 = 0;          // octet 20
  std::int64_t time_unit = 0;   // TimeU, octet 18
  std::int64_t averaged = 0;    // NAve, octets 22-23: the number included in an average
  std::string level_text;       // the decoder's words for the level ("surface")
  std::string time_range_text;  // and for the time range ("accum 0-6")
};

// Sets the line's reference time from a date YYYYMMDD and a time HHMM, as ecCodes gives
// dataDate and dataTime: the line keeps two digits of each, so the century is dropped.
void set_reference_time(InventoryFields& fields, std::int64_t date, std::int64_t time);

// The classic inventory line of a record, newline included, e.g.
// "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0".
std::string inventory_line(const InventoryFields& fields);

// The short inventory line: "rec:offset:d=YYMMDDHH:NAME:LEVEL:TIMERANGE:NAve=n", newline included.
std::string short_inventory_line(const InventoryFields& fields);

// The fields of a classic inventory line (without its line end; a CR before it is allowed);
// nothing when the line has another form. The numbers must be what octets can hold (one
// octet, or two for the level), so that nothing larger reaches the checks.
std::optional<InventoryFields> parse_inventory_line(std::string_view line);

// What time the record holds, from its reference time. The octets decide whether it has one
// single time at all (months and climatologies do not: nothing); when they do, the decoder's
// words say what (ours say what ecCodes knows, ECMWF's accumulations coded as time range 0
// included), and a line of other words falls back to the octets, where a precipitation field
// of time range 0 and P1 > 0 is ECMWF's accumulation from the reference time.
std::optional<TimeRange> record_time_range(const InventoryFields& record);

}  // namespace quillmere::records
