/*
 * Maps each layout to the GRIB time keys and the span of rain hours of every record. runs_of
 * describes the layouts that restart at fixed UTC hours. LayoutPlan uses it to work out the record
 * count, and record() derives each record from its index alone. layout_conflict checks the options
 * before a plan is built, so the divisions here can rely on its rules.
 */
#include "make_sample_grib/sample_layouts.h"

#include <chrono>

#include "make_sample_grib/sample_clock.h"

namespace make_sample_grib {
namespace {

// P1 and P2 are one octet each.
constexpr long max_period_octet = 255;

long days_in(int year) noexcept { return std::chrono::year{year}.is_leap() ? 366 : 365; }

// The runs of a layout that restart at fixed UTC hours: hours between their starts and records
// of each (0 for the layouts of one record per step).
struct Runs {
  long hours;
  long records;
};

Runs runs_of(Layout layout, long step_hours) noexcept {
  switch (layout) {
    // For example, H = 3 gives 4 records per forecast. That 12 is a multiple of H is checked by
    // layout_conflict.
    case Layout::forecast: return {12, 12 / step_hours};
    case Layout::day: return {24, 24 / step_hours};
    // Two records per 6-hour cycle. This relies on H being 3, which layout_conflict enforces.
    case Layout::buckets: return {6, 2};
    default: return {0, 1};
  }
}

}  // namespace

LayoutPlan::LayoutPlan(const SampleOptions& options)
    : layout_(options.variable == Variable::precipitation ? options.layout : Layout::instant),
      step_hours_(options.step_hours),
      start_hour_(options.start_hour) {
  const Runs runs = runs_of(layout_, step_hours_);
  run_hours_ = runs.hours;
  per_run_ = runs.records;
  // For example, 2017 with the day layout and H = 6 gives 365 * 24 / 24 * 4 = 1460 records;
  // forecast with H = 3 gives 8760 / 12 * 4 = 2920.
  const long year_count = run_hours_ > 0 ? days_in(options.year) * 24 / run_hours_ * per_run_
                                         : frames_in_year(options.year, options.start_hour, options.step_hours);
  count_ = options.frames > 0 ? options.frames : year_count;
}

LayoutRecord LayoutPlan::record(long index) const noexcept {
  LayoutRecord r;
  if (run_hours_ > 0) {
    const long run_start = index / per_run_ * run_hours_;
    // For example, buckets index 5 gives run_start = 12 and end = 12 + 2 * 3 = 18: hours [12, 18),
    // with P2 6.
    const long end = run_start + (index % per_run_ + 1) * (layout_ == Layout::buckets ? 3 : step_hours_);
    r.reference_hour = run_start;
    r.from_hour = run_start;
    r.to_hour = end;
    if (layout_ == Layout::forecast) {
      r.time_range = 0;  // ECMWF's accumulations since the forecast start: a forecast at P1
      r.p1 = end - run_start;
    } else {
      r.time_range = 4;
      r.p2 = end - run_start;
    }
    return r;
  }
  // For example, start 0, H = 6 and index 2 give hours [12, 18).
  const long step_start = start_hour_ + index * step_hours_;
  r.reference_hour = step_start;
  r.from_hour = step_start;
  r.to_hour = step_start + step_hours_;
  switch (layout_) {
    case Layout::instant: break;
    case Layout::last_hour:
      // Index 0 with start 0 holds hour [-1, 0), which is 23:00 on the last day of the year
      // before; PeriodAmounts takes it from a negative step.
      r.reference_hour = step_start - 1;
      r.from_hour = step_start - 1;
      r.to_hour = step_start;
      r.time_range = 4;
      r.p2 = 1;
      break;
    case Layout::rate:
      r.time_range = 3;
      r.p2 = step_hours_;
      break;
    default:
      r.time_range = 4;
      r.p2 = step_hours_;
      break;
  }
  return r;
}

std::string layout_conflict(const SampleOptions& options) {
  if (options.variable != Variable::precipitation) return {};
  const long h = options.step_hours;
  const Runs runs = runs_of(options.layout, h);
  switch (options.layout) {
    case Layout::forecast:
      if (12 % h != 0) return "--layout forecast needs --step-hours dividing 12 (1, 2, 3, 4, 6 or 12)";
      break;
    case Layout::day:
      if (24 % h != 0) return "--layout day needs --step-hours dividing 24 (1, 2, 3, 4, 6, 8, 12 or 24)";
      break;
    case Layout::buckets:
      if (h != 3) return "--layout buckets holds 0-3 and 0-6 of each 6-hour cycle: it needs --step-hours 3";
      break;
    case Layout::step:
    case Layout::rate:
      // P2 is a single octet, so H must be at most 255.
      if (h > max_period_octet) {
        return "--step-hours " + std::to_string(h) + " does not fit P2 (at most 255) of --layout " +
               (options.layout == Layout::step ? "step" : "rate") + "; --layout instant has no P2";
      }
      break;
    default: break;
  }
  // runs.hours is non-zero only for forecast, day and buckets.
  if (runs.hours > 0 && options.start_hour != 0) {
    return "--layout forecast, day and buckets start at 00 UTC: --start-hour must be 0";
  }
  if (options.layout == Layout::rate && options.coding != Coding::ncep) {
    return "--layout rate is NCEP's precipitation rate (PRATE): it needs --coding ncep";
  }
  return {};
}

Coding default_coding(Layout layout) noexcept {
  // forecast and day fall back to ECMWF coding; every other layout falls back to NCEP.
  return layout == Layout::forecast || layout == Layout::day ? Coding::ecmwf : Coding::ncep;
}

}  // namespace make_sample_grib
