#pragma once
// Per-step amounts from accumulations in any layout, streaming: records sharing a period start
// are one accumulation run, whose differences, in the order of their ends, are the amounts of
// the periods between consecutive ends (the first record of a run is its own amount). Those
// elementary periods must follow one another without overlap or gap; they are summed into steps
// of a fixed length aligned to 00:00 of 1 January, and each complete step is handed on. One run's
// last values and one step's sums are held, whatever the number of records. With a year, the
// records wholly outside it are left out before their periods are checked: those before it only
// stand as the start of their run's next difference (a forecast begun on 31 December), those
// after it are not looked at (next year's file, read for its first hour).

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_accumulate {

// One record's period and values. Times are seconds from the start of day number 0; missing
// cells hold NaN.
struct Record {
  std::string_view file;    // for messages
  std::int64_t number = 0;  // in the file, counted from 1, for messages
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string words;               // "accum 0-6", for messages
  std::span<const double> values;  // empty for a record after the year, which is not decoded
  double precision = 0;            // of the packing: a stored value is within half of it of the true one
};

// Where complete steps go.
class StepSink {
 public:
  virtual ~StepSink() = default;
  // The amounts of the step from `start` to `end` (NaN: missing in a contributing record).
  virtual void step(std::int64_t start, std::int64_t end, std::span<const double> amounts) = 0;
};

struct Settings {
  std::optional<std::int64_t> step;  // seconds; nothing: the elementary period's length
  std::optional<std::int32_t> year;  // keep only the steps starting in it
};

// A step left out because records at either end of the input do not reach its ends: the hours
// it holds, from `held_from` to `held_to`.
struct IncompleteStep {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t held_from = 0;
  std::int64_t held_to = 0;
};

// What was done, for the summary line.
struct Summary {
  std::int64_t records = 0;
  std::int64_t steps = 0;                        // handed on
  std::int64_t incomplete = 0;                   // steps left out at either end of the input
  std::vector<IncompleteStep> incomplete_steps;  // the first few of them
  std::int64_t outside_year = 0;                 // steps of other years left out
  std::int64_t records_outside_year = 0;         // records wholly outside the year, left out
  std::int64_t empty_periods = 0;                // records holding no time (a forecast's step 0, CDO's accum 0-0)
  std::int64_t cells_set_to_0 = 0;               // negative differences within the packing precision
  std::int64_t cells_set_to_0_repacked = 0;      // of them, within an earlier packing's only
  std::int64_t step_seconds = 0;
  bool means = false;                    // the records were averages, and the steps are written as mean rates
  std::int64_t longest_run = 0;          // records in the longest accumulation run
  bool runs_from_midnight = true;        // every run starts at 00 UTC and spans a day at most
  std::vector<std::int64_t> run_starts;  // times of day (seconds) the runs start at, a few
};

class Accumulation {
 public:
  // `cells`: values per record. Throws quillmere::Error (naming `input`) on a setting that
  // cannot be, e.g. a step that is not a whole number of hours.
  Accumulation(Settings settings, std::size_t cells, std::string input, StepSink& sink);

  // Whether a record of that period is used at all: with a year, one starting after it is not,
  // and its values need not be decoded.
  bool wanted(std::int64_t start) const;

  // The next record of the input. Throws quillmere::Error naming the record's file and number
  // when the records do not make amounts: periods that overlap or leave a gap, a step that would
  // cut a period, a difference that is negative beyond the packing precision (allowing for one
  // earlier packing, up to 256 times coarser).
  void add(const Record& record);

  // Ends the file: the last step, when incomplete, is left out. Returns what was done.
  Summary finish();

 private:
  void check_cells(const Record& record) const;
  // A record before the year: the start of its run's next difference, nothing more.
  void keep_as_run_start(const Record& record);
  void difference(const Record& record);
  // The record as the run's last: its values (the next difference's start) and what messages
  // name of it.
  void keep_run_values(const Record& record);
  void start_run(const Record& record);
  void elementary(const Record& record, std::int64_t start, std::int64_t end, std::span<const double> amounts);
  void close_step();

  Settings settings_;
  std::size_t cells_;
  std::string input_;
  StepSink& sink_;
  Summary summary_;
  std::int64_t origin_ = 0;  // 00:00 of 1 January of the steps' year
  bool origin_set_ = false;
  std::int64_t year_begin_ = 0;  // with a year: its first second and the first after it
  std::int64_t year_end_ = 0;

  // The accumulation run going on: its start, its last record's end and values.
  std::optional<std::int64_t> run_start_;
  std::int64_t run_end_ = 0;
  std::int64_t run_records_ = 0;
  std::int64_t run_last_record_ = 0;
  std::string_view run_last_file_;
  std::string run_last_words_;
  double run_precision_ = 0;
  std::vector<double> run_values_;
  std::vector<double> amounts_;

  // The elementary periods so far: where the last ended, from which record.
  std::optional<std::int64_t> elementary_end_;
  std::int64_t elementary_record_ = 0;
  std::string_view elementary_file_;
  std::string elementary_words_;

  // The step being summed.
  std::optional<std::int64_t> step_start_;
  std::int64_t held_from_ = 0;  // where its first elementary period starts
  std::int64_t covered_ = 0;    // up to where its elementary periods reach
  bool step_whole_ = false;     // its first elementary period started at its start
  std::vector<double> sums_;
};

}  // namespace quillmere_accumulate
