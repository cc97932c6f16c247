#pragma once

#include <cstdint>
#include <vector>

#include "make_sample_grib/sample_clock.h"
#include "make_sample_grib/sample_options.h"

namespace make_sample_grib {

// The value the writer codes as missing in the bitmap.
inline constexpr double sample_missing = 9.999e20;

// Makes plausible, reproducible weather on a regular 0°E..360°E x 90°N..90°S
// grid, row by row from the north in the order GRIB stores it:
// precipitation in mm (mostly 0, with showers of a few to tens of mm) or
// temperature in K (about 230-320, colder towards the poles and in the local
// winter, with a daily cycle following the sun). The same options and frame
// always give the same values (the randomness is our own hash, not a
// std:: distribution, so it does not depend on the standard library).
class FieldGenerator {
 public:
  explicit FieldGenerator(const SampleOptions& options);

  // Fills `values` (resized to ni * nj) for frame `frame` valid at `time`;
  // points of the fixed bitmap mask get sample_missing.
  void fill(long frame, const FrameTime& time, std::vector<double>& values) const;

  // True when at least one point is masked, so the writer needs a bitmap.
  bool has_missing() const noexcept { return has_missing_; }

 private:
  void fill_precipitation(std::uint64_t frame_seed, std::vector<double>& values) const;
  void fill_temperature(std::uint64_t frame_seed, const FrameTime& time, std::vector<double>& values) const;

  Variable variable_;
  long ni_;
  long nj_;
  std::uint64_t seed_;
  std::vector<double> latitudes_;      // degrees, per row
  std::vector<double> longitudes_;     // degrees, per column
  std::vector<std::uint32_t> masked_;  // indices of missing points, ascending
  bool has_missing_ = false;
};

}  // namespace make_sample_grib
