/*
 * Turns a stream of records, each holding an amount or an accumulation over a period from start to
 * end, into summed amounts per fixed step aligned to an origin. add() sorts each record in one of
 * three ways: it is outside the year, it continues the current run (same start), in which case the
 * difference from the run's previous values is the amount since the previous end, or it begins a
 * new run, whose values are its own amount. Each such elementary amount goes to elementary(),
 * which checks that the periods abut, fixes the step length and sums the amount into the open
 * step. close_step() sends complete steps in the year to the sink and counts the others. finish()
 * closes the last open step and returns the summary.
 */
#include "quillmere_accumulate/accumulation.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/error.h"
#include "calendar/gregorian_calendar.h"
#include "records/time_range.h"

namespace quillmere_accumulate {
namespace {

using quillmere::calendar::date_time_text;
using quillmere::calendar::year_of;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
constexpr std::size_t kMostRunStarts = 24;
constexpr std::size_t kMostIncompleteNamed = 4;
// How much coarser than a record's own an earlier packing may have been: the same bits over a
// range up to 256 times wider (a global field cropped to a basin).
constexpr double kEarlierPacking = 256;

// Rounds toward minus infinity, unlike "/", so times before the epoch fall into the right day or
// step. For example, floor_div(-1, 86400) is -1, where -1 / 86400 is 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::string span_text(std::int64_t start, std::int64_t end) {
  return date_time_text(start) + " to " + date_time_text(end);
}

// A value as a user reads it: six significant digits.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// "record 4", or "record 4 of era5_2016.grb" when it is in another file than the record told of.
std::string other_record(std::int64_t number, std::string_view file, std::string_view told_of) {
  std::string text = "record " + std::to_string(number);
  if (file != told_of) text += " of " + std::string(file);
  return text;
}

// "records 2 and 3", or "record 24 of era5_2016.grb and record 1": a record and the one before
// it, which may be in an earlier file.
std::string records_text(std::int64_t before, std::string_view before_file, const Record& r) {
  if (before_file == r.file) return "records " + std::to_string(before) + " and " + std::to_string(r.number);
  return other_record(before, before_file, r.file) + " and record " + std::to_string(r.number);
}

}  // namespace

Accumulation::Accumulation(Settings settings, std::size_t cells, std::string input, StepSink& sink)
    : settings_(settings), cells_(cells), input_(std::move(input)), sink_(sink) {
  // A step given in seconds must be a positive whole number of hours, so 5400 (an hour and a half)
  // is refused.
  if (settings_.step && (*settings_.step <= 0 || *settings_.step % kHour != 0)) {
    throw quillmere::Error(input_, 0, "a step must be a whole number of hours");
  }
  if (settings_.step) summary_.step_seconds = *settings_.step;
  if (settings_.year) {
    year_begin_ = quillmere::calendar::year_start_seconds(*settings_.year);
    year_end_ = quillmere::calendar::year_start_seconds(*settings_.year + 1);
  }
  // The buffers are sized once to the grid. check_cells() holds every later record to that size
  // before any copy into them.
  run_values_.resize(cells_);
  amounts_.resize(cells_);
  sums_.resize(cells_);
}

// Only the year's end filters records here. A record ending before the year is still wanted,
// because it may start a difference.
bool Accumulation::wanted(std::int64_t start) const { return !settings_.year || start < year_end_; }

void Accumulation::add(const Record& r) {
  ++summary_.records;
  if (!wanted(r.start)) {
    ++summary_.records_outside_year;
    return;
  }
  check_cells(r);
  // A record ending by the year's start holds nothing to keep, but a later record of the same run
  // inside the year needs its values to make a difference from.
  if (settings_.year && r.end <= year_begin_) {
    ++summary_.records_outside_year;
    keep_as_run_start(r);
    return;
  }
  if (r.end == r.start) ++summary_.empty_periods;
  if (run_start_ && r.start == *run_start_) {
    difference(r);
  } else {
    start_run(r);
  }
  // A period longer than a day rules out runs that restart at each midnight.
  if (r.end - r.start > kDay) summary_.runs_from_midnight = false;
  summary_.longest_run = std::max(summary_.longest_run, run_records_);
  keep_run_values(r);
}

void Accumulation::keep_run_values(const Record& r) {
  std::copy(r.values.begin(), r.values.end(), run_values_.begin());
  run_last_record_ = r.number;
  run_last_file_ = r.file;
  run_last_words_ = r.words;
  run_precision_ = r.precision;
}

void Accumulation::check_cells(const Record& r) const {
  if (r.values.size() != cells_) {
    throw quillmere::Error(std::string(r.file), r.number,
                           "holds " + std::to_string(r.values.size()) + " values where record 1 holds " +
                               std::to_string(cells_) + ": the records must share one grid");
  }
}

void Accumulation::keep_as_run_start(const Record& r) {
  // Within one run, a record ending no later than the kept one is ignored, so the values kept are
  // those of the latest end before the year. A new start resets the run's record count.
  if (run_start_ && r.start == *run_start_ && r.end <= run_end_) return;
  if (!run_start_ || r.start != *run_start_) run_records_ = 0;
  run_start_ = r.start;
  run_end_ = r.end;
  ++run_records_;
  keep_run_values(r);
}

void Accumulation::difference(const Record& r) {
  // The next record of the run: its amount since the run's last end.
  const std::string file(r.file);
  // The next record of a run must end later than the previous one; an equal or earlier end is a
  // repeat or out of order.
  if (r.end <= run_end_) {
    throw quillmere::Error(
        file, r.number,
        "holds " + span_text(r.start, r.end) + " (" + r.words + "), but " +
            other_record(run_last_record_, run_last_file_, r.file) + " before it holds " +
            span_text(r.start, run_end_) + " (" + run_last_words_ +
            "): the records of an accumulation run must come in the order of their ends, once each; sort them "
            "with `grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' " +
            file + " SORTED`");
  }
  // Two stored values are each within half their packing's step of the values packed. A field
  // cropped, regridded or re-packed by CDO was packed once before, over a wider range: its
  // rounding then shows as decreases up to that earlier, coarser step.
  const double tolerance = (run_precision_ + r.precision) / 2 * (1 + 1e-9) + 1e-12;
  // The tolerance is half the sum of the two precisions, with a tiny slack; repacked is 256 times
  // the larger precision. With both precisions 0.001: a drop of 0.0005 becomes 0; a drop of 0.01
  // becomes 0 and is also counted as repacked; a drop of 0.3 stops the run.
  const double repacked = kEarlierPacking * std::max(run_precision_, r.precision) + 1e-12;
  for (std::size_t k = 0; k < cells_; ++k) {
    double amount = r.values[k] - run_values_[k];
    if (amount < 0) {
      if (-amount > repacked) {
        throw quillmere::Error(
            file, r.number,
            "cell " + std::to_string(k + 1) + " holds " + number_text(r.values[k]) + " at " + date_time_text(r.end) +
                ", less than the " + number_text(run_values_[k]) + " of " +
                other_record(run_last_record_, run_last_file_, r.file) + " at " + date_time_text(run_end_) +
                " in the same accumulation run (from " + date_time_text(r.start) +
                "), by more than the packing precision (" + number_text(tolerance) +
                ") or that of a packing before it (" + number_text(repacked) +
                ", a field cropped or regridded by CDO): the records are not accumulated from a common start, as "
                "their periods say (two products or two versions mixed, or an accumulation restarted)");
      }
      if (-amount > tolerance) ++summary_.cells_set_to_0_repacked;
      amount = 0;
      ++summary_.cells_set_to_0;
    }
    amounts_[k] = amount;
  }
  // The amount covers the run's previous end to this end, after which the run's end moves forward.
  elementary(r, run_end_, r.end, amounts_);
  run_end_ = r.end;
  ++run_records_;
}

void Accumulation::start_run(const Record& r) {
  // A new run: its first record is its own amount.
  run_start_ = r.start;
  run_end_ = r.end;
  run_records_ = 1;
  // Seconds since 00:00 UTC of the run's start, kept in 0 to 86399 by floor_div. For example, a
  // start of -3600 gives 82800.
  const std::int64_t clock = r.start - floor_div(r.start, kDay) * kDay;
  auto& starts = summary_.run_starts;
  // run_starts stays sorted and unique, holding at most 24 different clocks.
  if (std::find(starts.begin(), starts.end(), clock) == starts.end() && starts.size() < kMostRunStarts) {
    starts.insert(std::upper_bound(starts.begin(), starts.end(), clock), clock);
  }
  if (clock != 0) summary_.runs_from_midnight = false;
  elementary(r, r.start, r.end, r.values);
}

void Accumulation::elementary(const Record& r, std::int64_t start, std::int64_t end, std::span<const double> amounts) {
  // A zero-length period returns before the check below and leaves elementary_end_ as it was, so
  // the next period is checked against the last real one.
  if (end == start) return;  // a forecast's step 0: no time, no rain
  const std::string file(r.file);
  const std::string before = other_record(elementary_record_, elementary_file_, r.file);
  // The first elementary period has nothing to abut, so it is not checked.
  if (elementary_end_ && start != *elementary_end_) {
    const bool overlap = start < *elementary_end_;
    throw quillmere::Error(
        file, r.number,
        records_text(elementary_record_, elementary_file_, r) + (overlap ? " overlap" : " leave a gap") +
            ": the amounts of " + before + " (" + elementary_words_ + ") reach " + date_time_text(*elementary_end_) +
            ", those of record " + std::to_string(r.number) + " (" + r.words + ") start at " + date_time_text(start) +
            (overlap ? ": a record is repeated, or the records are not in time order"
                     : ": a record is missing, the file holds one record every few hours, or the records are not in "
                       "time order") +
            "; amounts are made only from periods that follow one another (records in time order: `grib_copy -B "
            "'dataDate:i asc,dataTime:i asc,endStep:i asc' " +
            file + " SORTED`)");
  }
  const std::int64_t length = end - start;
  // Without --step, the first period's length becomes the step, and every later period must have
  // that same length. Hourly records, for example, make the step 3600 s.
  if (!settings_.step) {
    if (summary_.step_seconds == 0) {
      summary_.step_seconds = length;
    } else if (length != summary_.step_seconds) {
      throw quillmere::Error(file, r.number,
                             "holds the amount of " + quillmere::records::duration_text(length) + " (" + r.words +
                                 "), where the records before it hold " +
                                 quillmere::records::duration_text(summary_.step_seconds) +
                                 " each: give the step of the amounts to make, --step HOURS");
    }
    if (summary_.step_seconds % kHour != 0) {
      throw quillmere::Error(file, r.number,
                             "holds amounts of " + quillmere::records::duration_text(length) +
                                 ": a step is a whole number of hours; give --step HOURS");
    }
  }
  const std::int64_t step = summary_.step_seconds;
  if (!origin_set_) {
    // The origin is the start of the given year or, failing that, the start of the year holding
    // the first period's last second. A first period from 2016-12-31 23:00 to 2017-01-01 00:00
    // therefore gives 2016-01-01 00:00.
    origin_ = settings_.year ? year_begin_ : quillmere::calendar::year_start_seconds(year_of(end - 1));
    origin_set_ = true;
  }
  // For example, with an origin of 0, a step of 21600 (6 hours) and a start of 25200, floor_div
  // gives 1, so the step starts at 21600.
  const std::int64_t step_start = origin_ + floor_div(start - origin_, step) * step;
  // A period crossing the step's end is explained in one of two ways. If the step is not a
  // multiple of the period's length, such as 4-hour periods into 6-hour steps, the periods cannot
  // make the steps. Otherwise, a record is missing or the periods are offset from the steps.
  if (end > step_start + step) {
    // Periods that divide the step cross its ends only when one of them has gone missing.
    const std::string why = step % length != 0
                                ? quillmere::records::duration_adjective(length) + " periods cannot make " +
                                      quillmere::records::duration_adjective(step) + " steps; choose a step they divide"
                                : "a record between " + records_text(elementary_record_, elementary_file_, r) +
                                      " is missing, or the periods do not start where the steps do";
    throw quillmere::Error(file, r.number,
                           "holds the amount of " + span_text(start, end) + " (" + r.words + "), which a step of " +
                               quillmere::records::duration_text(step) + " from 00:00 would cut at " +
                               date_time_text(step_start + step) + ": " + why);
  }
  // A period in another step ends the open one, which close_step() then judges complete or not.
  if (step_start_ && *step_start_ != step_start) close_step();
  if (!step_start_) {
    step_start_ = step_start;
    // A step whose first period does not begin at its start, as at the stream's beginning, is
    // remembered so that it is left out as incomplete.
    step_whole_ = start == step_start;
    held_from_ = start;
    std::fill(sums_.begin(), sums_.end(), 0.0);
  }
  for (std::size_t k = 0; k < cells_; ++k) sums_[k] += amounts[k];
  covered_ = end;
  elementary_end_ = end;
  elementary_record_ = r.number;
  elementary_file_ = r.file;
  elementary_words_ = r.words;
  // The step closes as soon as coverage reaches its end exactly.
  if (covered_ == *step_start_ + step) close_step();
}

void Accumulation::close_step() {
  const std::int64_t start = *step_start_;
  const std::int64_t end = start + summary_.step_seconds;
  step_start_.reset();
  // A step outside the year is counted as such before its completeness is checked, so it never
  // appears among the incomplete steps.
  if (settings_.year && year_of(start) != *settings_.year) {
    ++summary_.outside_year;
    return;
  }
  if (!step_whole_ || covered_ != end) {
    ++summary_.incomplete;
    if (summary_.incomplete_steps.size() < kMostIncompleteNamed) {
      summary_.incomplete_steps.push_back({start, end, held_from_, covered_});
    }
    return;
  }
  // sums_ is passed as a span and is refilled for the next step, so the sink uses the amounts
  // during this call.
  sink_.step(start, end, sums_);
  ++summary_.steps;
}

// The last step is usually still open here, and it is recorded as incomplete unless coverage
// reached its end.
Summary Accumulation::finish() {
  if (step_start_) close_step();
  return summary_;
}

}  // namespace quillmere_accumulate
