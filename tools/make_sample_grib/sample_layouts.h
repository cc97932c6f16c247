#pragma once

#include <string>

#include "make_sample_grib/sample_options.h"

namespace make_sample_grib {

// One record of a layout: the time keys it is coded with and the hours of rain it holds. Hours
// count from 1 January 00:00 of the options' year (before it they are negative).
struct LayoutRecord {
  long reference_hour = 0;  // dataDate and dataTime
  long time_range = 0;      // timeRangeIndicator
  long p1 = 0;              // P1 and P2, in hours
  long p2 = 0;
  long from_hour = 0;  // the record's value is the rain of hours [from_hour, to_hour)
  long to_hour = 0;
};

// The records of the options' layout, in file order. Step k of the generator covers hours
// [start + k H, start + (k + 1) H) (H the step hours, start the start hour); temperatures are
// the instants of the steps, at their starts.
//   step:      one record per step: TR 4, P1 0, P2 H, reference = the step start
//   instant:   one record per step: TR 0, P1 0, P2 0, reference = the step start
//   rate:      one record per step: TR 3, P1 0, P2 H, reference = the step start
//   last-hour: one record per step start T, holding hour [T - 1, T): TR 4, P1 0, P2 1,
//              reference T - 1
//   forecast:  forecasts from 00 and 12 UTC, steps s = H, 2H .. 12 each holding [start, start + s):
//              TR 0, P1 = s, reference = the forecast start
//   day:       each day from 00 UTC, steps s = H, 2H .. 24 holding [00, s): TR 4, P1 0, P2 = s
//   buckets:   6-hour cycles from 00, 06, 12, 18 UTC, records 0-3 and 0-6: TR 4, P1 0, P2 3 or 6
class LayoutPlan {
 public:
  explicit LayoutPlan(const SampleOptions& options);

  // The records written: options.frames when given, else those of the year: every step starting
  // in it (last-hour: every step start in it), for forecast, day and buckets every record of the
  // forecasts, days or cycles starting in it.
  long count() const noexcept { return count_; }

  // Record `index` (0-based; any index, also past the year).
  LayoutRecord record(long index) const noexcept;

 private:
  Layout layout_;
  long step_hours_;
  long start_hour_;
  long per_run_ = 1;    // records of one forecast, day or cycle
  long run_hours_ = 0;  // hours between the starts of two runs
  long count_ = 0;
};

// What make_sample_grib cannot write for these options (a message for the command line), or an
// empty text: a step that does not fit the layout's runs or P2, a start hour other than 0 for a
// layout tied to UTC hours, a coding without the layout's parameter.
std::string layout_conflict(const SampleOptions& options);

// The coding of a layout when --coding is not given: ECMWF's for the products of ECMWF.
Coding default_coding(Layout layout) noexcept;

}  // namespace make_sample_grib
