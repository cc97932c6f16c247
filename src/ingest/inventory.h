#pragma once
// The decoder's inventory: one line per GRIB1 record on its standard output, in the classic
// form "rec:offset:d=YYMMDDHH:NAME:kpds5=P:kpds6=L:kpds7=V:TR=t:P1=a:P2=b:TimeU=u:...", and the
// validity time of a record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/time_range.h"

namespace quillmere::ingest {

struct InventoryRecord {
  std::int64_t number = 0;  // GRIB1 records counted from 1
  std::int32_t year_of_century = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::string name;
  std::int64_t parameter = 0;   // kpds5
  std::int64_t level_type = 0;  // kpds6
  std::int64_t level = 0;       // kpds7
  std::int64_t time_range = 0;  // TR
  std::int64_t p1 = 0;
  std::int64_t p2 = 0;
  std::int64_t time_unit = 0;   // TimeU
  std::string time_range_text;  // the decoder's words for the time range ("accum 0-6")
};

// The record of an inventory line (without its line end); nothing when the line has another form.
std::optional<InventoryRecord> parse_inventory_line(std::string_view line);

// What time the record holds, from its reference time. The octets decide whether it has one
// single time at all (months and climatologies do not: nothing); when they do, the decoder's words say what
// (ours say what ecCodes knows, ECMWF's accumulations coded as time range 0 included), and a
// line of other words falls back to the octets, where a precipitation field of time range 0
// and P1 > 0 is ECMWF's accumulation from the reference time.
std::optional<records::TimeRange> record_time_range(const InventoryRecord& record);

}  // namespace quillmere::ingest
