#pragma once
// Per-step amounts from accumulations in any layout, streaming: records sharing a period start
// are one accumulation run, whose differences, in the order of their ends, are the amounts of
// the periods between consecutive ends (the first record of a run is its own amount). Those
// elementary periods must follow one another without overlap or gap; they are summed into steps
// of a fixed length aligned to 00:00 of 1 January, and each complete step is handed on. One run's
// last values and one step's sums are held, whatever the number of records.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmere_accumulate {

// One record's period and values. Times are seconds from the start of day number 0; missing
// cells hold NaN.
struct Record {
  std::int64_t number = 0;  // in the file, counted from 1, for messages
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string words;  // "accum 0-6", for messages
  std::span<const double> values;
  double precision = 0;  // of the packing: a stored value is within half of it of the true one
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

// What was done, for the summary line.
struct Summary {
  std::int64_t records = 0;
  std::int64_t steps = 0;           // handed on
  std::int64_t incomplete = 0;      // steps left out at either end of the file
  std::int64_t outside_year = 0;    // complete steps left out by the year
  std::int64_t cells_set_to_0 = 0;  // negative differences within the packing precision
  std::int64_t step_seconds = 0;
  std::int64_t longest_run = 0;          // records in the longest accumulation run
  bool runs_from_midnight = true;        // every run starts at 00 UTC and spans a day at most
  std::vector<std::int64_t> run_starts;  // times of day (seconds) the runs start at, a few
};

class Accumulation {
 public:
  // `cells`: values per record. Throws quillmere::Error (naming `input`) on a setting that
  // cannot be, e.g. a step that is not a whole number of hours.
  Accumulation(Settings settings, std::size_t cells, std::string input, StepSink& sink);

  // The next record of the file. Throws quillmere::Error naming `input` and the record when
  // the records do not make amounts: periods that overlap or leave a gap, a step that would
  // cut a period, a difference that is negative beyond the packing precision.
  void add(const Record& record);

  // Ends the file: the last step, when incomplete, is left out. Returns what was done.
  Summary finish();

 private:
  void elementary(const Record& record, std::int64_t start, std::int64_t end, std::span<const double> amounts);
  void close_step();

  Settings settings_;
  std::size_t cells_;
  std::string input_;
  StepSink& sink_;
  Summary summary_;
  std::int64_t origin_ = 0;  // 00:00 of 1 January of the steps' year
  bool origin_set_ = false;

  // The accumulation run going on: its start, its last record's end and values.
  std::optional<std::int64_t> run_start_;
  std::int64_t run_end_ = 0;
  std::int64_t run_records_ = 0;
  std::int64_t run_last_record_ = 0;
  std::string run_last_words_;
  double run_precision_ = 0;
  std::vector<double> run_values_;
  std::vector<double> amounts_;

  // The elementary periods so far: where the last ended, from which record.
  std::optional<std::int64_t> elementary_end_;
  std::int64_t elementary_record_ = 0;
  std::string elementary_words_;

  // The step being summed.
  std::optional<std::int64_t> step_start_;
  std::int64_t covered_ = 0;  // up to where its elementary periods reach
  bool step_whole_ = false;   // its first elementary period started at its start
  std::vector<double> sums_;
};

}  // namespace quillmere_accumulate
