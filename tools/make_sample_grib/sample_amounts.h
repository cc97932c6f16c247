#pragma once

#include <climits>
#include <vector>

#include "make_sample_grib/sample_fields.h"
#include "make_sample_grib/sample_options.h"

namespace make_sample_grib {

// The rain of any period of whole hours, made from the generator's steps: step k covers hours
// [start + k H, start + (k + 1) H) from 1 January 00:00 (H the step hours, start the start hour;
// steps before the first are the generator's negative frames), and its amount falls evenly over
// its hours, so that hour h holds the amount of its step divided by H. A period of exactly one
// step gives that step's values unchanged, which is also how temperatures are taken.
class PeriodAmounts {
 public:
  // Keeps a reference to `generator`, which must outlive this.
  PeriodAmounts(const SampleOptions& options, const FieldGenerator& generator);

  // Sets `values` to the sum of the hours [from_hour, to_hour) at every point; points masked by
  // the bitmap are sample_missing. A period from the same start as the one before and reaching
  // at least as far only adds its new hours, so that a run of accumulations costs one pass per step.
  void sum(long from_hour, long to_hour, std::vector<double>& values);

 private:
  void add(long from_hour, long to_hour);
  void fill_step(long step, std::vector<double>& values) const;
  const std::vector<double>& step_values(long step);

  const FieldGenerator& generator_;
  int year_;
  long start_hour_;
  long step_hours_;
  std::size_t points_;
  long cached_step_ = LONG_MIN;
  std::vector<double> cached_;
  long from_ = 0;
  long to_ = 0;
  bool summed_ = false;
  std::vector<double> sum_;
};

}  // namespace make_sample_grib
