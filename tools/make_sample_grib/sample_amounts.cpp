#include "make_sample_grib/sample_amounts.h"

#include <algorithm>

#include "make_sample_grib/sample_clock.h"

namespace make_sample_grib {
namespace {

// The step holding hour `hour`: floor((hour - start) / step), also before the start.
long step_of(long hour, long start, long step) noexcept {
  const long offset = hour - start;
  return offset >= 0 ? offset / step : -((-offset + step - 1) / step);
}

}  // namespace

PeriodAmounts::PeriodAmounts(const SampleOptions& options, const FieldGenerator& generator)
    : generator_(generator),
      year_(options.year),
      start_hour_(options.start_hour),
      step_hours_(options.step_hours),
      points_(static_cast<std::size_t>(options.ni * options.nj)) {}

void PeriodAmounts::fill_step(long step, std::vector<double>& values) const {
  generator_.fill(step, frame_time(year_, static_cast<int>(start_hour_), static_cast<int>(step_hours_), step), values);
}

const std::vector<double>& PeriodAmounts::step_values(long step) {
  if (step != cached_step_) {
    fill_step(step, cached_);
    cached_step_ = step;
  }
  return cached_;
}

void PeriodAmounts::add(long from_hour, long to_hour) {
  for (long hour = from_hour; hour < to_hour;) {
    const long step = step_of(hour, start_hour_, step_hours_);
    const long piece_end = std::min(to_hour, start_hour_ + (step + 1) * step_hours_);
    const long hours = piece_end - hour;
    const std::vector<double>& step_amounts = step_values(step);
    for (std::size_t p = 0; p < points_; ++p) {
      const double v = step_amounts[p];
      if (v == sample_missing || sum_[p] == sample_missing) {
        sum_[p] = sample_missing;
      } else {
        // A whole step adds its value as it is: one step's sum is then the step's value exactly.
        sum_[p] += hours == step_hours_ ? v : v * static_cast<double>(hours) / static_cast<double>(step_hours_);
      }
    }
    hour = piece_end;
  }
}

void PeriodAmounts::sum(long from_hour, long to_hour, std::vector<double>& values) {
  // One whole step, the most common record: its values straight from the generator.
  const long step = step_of(from_hour, start_hour_, step_hours_);
  if (from_hour == start_hour_ + step * step_hours_ && to_hour == from_hour + step_hours_) {
    fill_step(step, values);
    summed_ = false;
    return;
  }
  if (!summed_ || from_hour != from_ || to_hour < to_) {
    sum_.assign(points_, 0.0);
    from_ = from_hour;
    to_ = from_hour;
    summed_ = true;
  }
  add(to_, to_hour);
  to_ = to_hour;
  values = sum_;
}

}  // namespace make_sample_grib
