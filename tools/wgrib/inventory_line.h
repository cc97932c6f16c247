#pragma once

#include <string>
#include <string_view>

namespace wgrib {

// The progress line shown for one dumped record, newline included:
// "<record>:<byte offset>:d=<YYMMDDHH>:<short name>", e.g. "1:0:d=17010101:tp".
// `data_date` is YYYYMMDD and `data_time` HHMM, as ecCodes reports them.
std::string inventory_line(long record, long offset, long data_date, long data_time, std::string_view short_name);

}  // namespace wgrib
