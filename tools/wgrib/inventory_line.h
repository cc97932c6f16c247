#pragma once

#include <string>

namespace wgrib {

// What the inventory line says of one GRIB1 record.
struct InventoryFields {
  long record = 0;     // GRIB1 records counted from 1 (GRIB2 messages are not counted)
  long offset = 0;     // byte offset of the record in the file
  long data_date = 0;  // YYYYMMDD, as ecCodes reports it
  long data_time = 0;  // HHMM
  std::string name;    // ecCodes' short name
  // The product definition octets, as they stand in the record.
  long parameter = 0;           // octet 9
  long level_type = 0;          // octet 10
  long level = 0;               // octets 11-12 as one number
  long time_range = 0;          // octet 21: the time-range indicator
  long p1 = 0;                  // octet 19
  long p2 = 0;                  // octet 20
  long time_unit = 0;           // octet 18
  long averaged = 0;            // octets 22-23: the number included in an average
  std::string level_text;       // ecCodes' words for the level ("surface")
  std::string time_range_text;  // and for the time range ("accum 0-6")
};

// The classic decoder's inventory line of a record, newline included:
// "rec:offset:d=YYMMDDHH:NAME:kpds5=P:kpds6=L:kpds7=V:TR=t:P1=a:P2=b:TimeU=u:LEVEL:TIMERANGE:NAve=n",
// e.g. "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0".
std::string inventory_line(const InventoryFields& fields);

// The short inventory line: "rec:offset:d=YYMMDDHH:NAME:LEVEL:TIMERANGE:NAve=n", newline included.
std::string short_inventory_line(const InventoryFields& fields);

}  // namespace wgrib
