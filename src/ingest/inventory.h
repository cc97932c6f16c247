#pragma once
// The decoder's inventory: one line per GRIB1 record on its standard output, in the classic
// form "rec:offset:d=YYMMDDHH:NAME:kpds5=P:kpds6=L:kpds7=V:TR=t:P1=a:P2=b:TimeU=u:...", and the
// validity time of a record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  std::int64_t time_unit = 0;  // TimeU
};

// The record of an inventory line (without its line end); nothing when the line has another form.
std::optional<InventoryRecord> parse_inventory_line(std::string_view line);

// Seconds from the reference time to the time the record is valid at: P1 for time ranges 0
// and 1, P2 for 2 to 5, P1 x 256 + P2 for 10, in the time unit of the record (minutes, hours,
// days, 3, 6 or 12 hours, 15 or 30 minutes, seconds). Nothing for time ranges and units that
// give no single fixed time (averages over many reference times, months, years).
std::optional<std::int64_t> validity_offset_seconds(const InventoryRecord& record);

}  // namespace quillmere::ingest
