#pragma once
// What quillmere and quillmere-cfg need to know of a GRIB file: the grid of its first GRIB1 record, its
// parameter and units, and what its first few records hold (which gives their validity times).

#include <optional>
#include <string>
#include <vector>

#include "records/layout_survey.h"

namespace quillmere::grib {

struct GribFacts {
  std::string file;
  long edition = 1;       // of the first message
  std::string grid_type;  // ecCodes' gridType: "regular_ll", "reduced_gg", "rotated_ll", ...
  long ni = 0;
  long nj = 0;
  double first_latitude = 0;  // of the first grid point, in degrees
  double first_longitude = 0;
  double last_latitude = 0;
  double last_longitude = 0;
  double i_increment = 0;  // in degrees
  double j_increment = 0;
  bool i_scans_negatively = false;  // columns east to west
  bool j_scans_positively = false;  // rows south to north
  std::string short_name;
  std::string units;  // ecCodes' units of the parameter: "K", "m", "kg m**-2", "kg m**-2 s**-1"...
  // The parameter as coded, which names it where ecCodes does not know it ("unknown").
  long centre = 0;
  long table = 0;      // table2Version
  long parameter = 0;  // indicatorOfParameter
  long records = 0;    // GRIB1 records read: the first few
  // What the first two GRIB1 records hold, each on its own (their validity times are the ends);
  // nothing for a record of no single time (a climatology, a unit of months) or not in the file.
  std::optional<records::RecordTime> first_time;
  std::optional<records::RecordTime> second_time;
  // What the first GRIB1 records hold (a few: enough to tell an accumulation layout), in file
  // order; empty when one of them has no single time.
  std::vector<records::RecordTime> times;
};

// Reads the facts of `path` with ecCodes. Throws Error naming the file when it
// cannot be read or holds no GRIB message.
GribFacts read_grib_facts(const std::string& path);

}  // namespace quillmere::grib
