/*
 * Runs one accumulation. An output that is one of the inputs is refused first. The records are
 * then read in turn from InputRecords and fed to an Accumulation, which is built at the first
 * record once the grid size is known. Steps reach LazyOutput, which opens the output only at the
 * first complete step, so a run that makes no step creates no output and fails with a reason.
 * After finish(), the output is committed and one summary line, built by the helpers here, is
 * printed.
 */
#include "quillmere_accumulate/accumulate_run.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/same_file.h"
#include "calendar/gregorian_calendar.h"
#include "output/staged_file.h"
#include "quillmere_accumulate/input_records.h"
#include "quillmere_accumulate/output_records.h"
#include "records/time_range.h"

namespace quillmere_accumulate {
namespace {

// "00 and 12 UTC" of times of day in seconds.
std::string clocks_text(const std::vector<std::int64_t>& clocks) {
  // Clocks are joined with commas, except the last pair, which is joined with "and": three clocks
  // read "A, B and C".
  std::string text;
  for (std::size_t k = 0; k < clocks.size(); ++k) {
    if (k > 0) text += k + 1 == clocks.size() ? " and " : ", ";
    text += quillmere::records::clock_text(clocks[k]);
  }
  return text + " UTC";
}

std::string layout_text(const Summary& s) {
  // A longest run of 1 means no record ever shared its period start with the one before it.
  if (s.longest_run <= 1) return s.means ? "one average per record" : "one accumulation per record";
  const std::string runs = "runs of up to " + std::to_string(s.longest_run) + " records";
  const std::string held = s.means ? "averaged since " : "accumulated since ";
  if (s.runs_from_midnight) return held + "00 UTC of each day (" + runs + ")";
  return held + "the forecast start (" + runs + " from " + clocks_text(s.run_starts) + ")";
}

// "2017-12-31 18:00 to 2018-01-01 00:00 lacks 2017-12-31 23:00 to 2018-01-01 00:00, after the
// records of era5_2017.grb: give the file that holds them after it": a step left out, the hours
// it lacks and where they are.
std::string incomplete_text(const Options& options, const IncompleteStep& step) {
  using quillmere::calendar::date_time_text;
  std::string text = date_time_text(step.start) + " to " + date_time_text(step.end) + " lacks ";
  // held_from after the step's start means its beginning lies before the first input, and held_to
  // before its end means its end lies after the last input. A step can lack both, and then the two
  // parts are joined with ", and ".
  if (step.held_from > step.start) {
    text += date_time_text(step.start) + " to " + date_time_text(step.held_from) + ", before the records of " +
            options.inputs.front() + ": give the file that holds them before it";
    if (step.held_to < step.end) text += ", and ";
  }
  if (step.held_to < step.end) {
    text += date_time_text(step.held_to) + " to " + date_time_text(step.end) + ", after the records of " +
            options.inputs.back() + ": give the file that holds them after it";
  }
  return text;
}

std::string incomplete_steps_text(const Options& options, const Summary& s) {
  std::string text = std::to_string(s.incomplete) + " incomplete steps at the ends left out (";
  for (std::size_t k = 0; k < s.incomplete_steps.size(); ++k) {
    if (k > 0) text += "; ";
    text += incomplete_text(options, s.incomplete_steps[k]);
  }
  // Only the first few incomplete steps are named in the summary; "; ..." stands for the ones not
  // named.
  if (s.incomplete > static_cast<std::int64_t>(s.incomplete_steps.size())) text += "; ...";
  return text + ")";
}

// Steps as they are written, given to the output once the first record has made it.
class LazyOutput : public StepSink {
 public:
  // Holds references to the options and the input, which are locals of accumulate() and outlive
  // this object. The output takes its metadata from the input's first record.
  LazyOutput(const Options& options, const InputRecords& input) : options_(options), input_(input) {}
  void step(std::int64_t start, std::int64_t end, std::span<const double> amounts) override {
    if (!out_) {
      out_.emplace(options_.output, input_.first(), input_.bits_per_value(), input_.bitmap(), input_.means());
    }
    out_->step(start, end, amounts);
  }
  bool written() const { return out_.has_value(); }
  // Only valid once written() is true; accumulate() checks that before calling it.
  void commit() { out_->commit(); }

 private:
  const Options& options_;
  const InputRecords& input_;
  std::optional<OutputRecords> out_;
};

std::string inputs_text(const Options& options) {
  std::string text;
  for (const std::string& input : options.inputs) text += (text.empty() ? "" : ", ") + input;
  return text;
}

// Why nothing was made, when the records hold no period at all.
std::string no_step_text(const Options& options, const Summary& s) {
  // The hint about --hours-ending is given only when every record inside the year held no period.
  // For example, 8760 records read, none outside the year and 8760 empty periods give the hint.
  std::string text = "makes no complete step" +
                     (options.year ? " in " + std::to_string(*options.year) : std::string()) + " (" +
                     std::to_string(s.records) + " records read";
  if (s.records_outside_year > 0) text += ", " + std::to_string(s.records_outside_year) + " of them outside the year";
  text += ")";
  if (s.empty_periods > 0 && s.empty_periods == s.records - s.records_outside_year) {
    text +=
        ": its records hold no period (accum 0, as CDO writes a NetCDF variable that says nothing of the "
        "hours it holds); give --hours-ending HOURS, the hours each record holds up to its time (1 for "
        "ERA5's hourly tp)";
  }
  return text + ": nothing was written";
}

}  // namespace

// *options.year is read only under a nonzero count of records or steps outside the year, and
// Accumulation counts those only when a year is set.
std::string summary_line(const Options& options, const Summary& s) {
  std::string line = inputs_text(options) + ": " + layout_text(s) + "; " + std::to_string(s.records) +
                     " records read, " + std::to_string(s.steps) + " steps of " +
                     quillmere::records::duration_text(s.step_seconds) + (s.means ? " (mean rates)" : "") +
                     " written to " + (options.output == "-" ? std::string("standard output") : options.output);
  if (s.records_outside_year > 0) {
    line += "; " + std::to_string(s.records_outside_year) + " records outside " + std::to_string(*options.year) +
            " left out";
  }
  if (s.incomplete > 0) line += "; " + incomplete_steps_text(options, s);
  if (s.outside_year > 0) {
    line += "; " + std::to_string(s.outside_year) + " steps outside " + std::to_string(*options.year) + " left out";
  }
  line += "; " + std::to_string(s.cells_set_to_0) + " cells set to 0 (negative differences within the packing " +
          "precision";
  if (s.cells_set_to_0_repacked > 0) {
    line += ", " + std::to_string(s.cells_set_to_0_repacked) +
            " of them only within an earlier packing's: a field cropped, regridded or re-packed by CDO";
  }
  line += ")";
  return line;
}

// The output is checked against both OUT and OUT.partial, since the records are written to the
// partial file first.
int accumulate(const Options& options) {
  for (const std::string& input : options.inputs) {
    if (quillmere::same_file(input, options.output) ||
        quillmere::same_file(input, quillmere::output::partial_name(options.output))) {
      throw quillmere::Error(options.output, 0,
                             "is the input " + input + " (the same file): the output would overwrite its own input");
    }
  }
  // --hours-ending is given in hours and passed on in seconds.
  InputRecords input(options.inputs, options.hours_ending ? std::optional(*options.hours_ending * 3600) : std::nullopt);
  LazyOutput output(options, input);
  std::vector<double> values;
  std::optional<Accumulation> accumulation;
  Settings settings;
  if (options.step_hours) settings.step = *options.step_hours * 3600;
  settings.year = options.year;
  // Before the first record there is no Accumulation to ask, so every start is wanted.
  const auto wanted = [&](std::int64_t start) { return !accumulation || accumulation->wanted(start); };
  while (const std::optional<Record> record = input.next(values, wanted)) {
    // The first record fixes the number of cells, and the first input names the errors that have
    // no file of their own.
    if (!accumulation) accumulation.emplace(settings, values.size(), options.inputs.front(), output);
    accumulation->add(*record);
  }
  if (!accumulation) throw quillmere::Error(inputs_text(options), 0, "holds no GRIB record");
  Summary summary = accumulation->finish();
  summary.means = input.means();
  if (!output.written()) throw quillmere::Error(inputs_text(options), 0, no_step_text(options, summary));
  output.commit();
  const std::string line = "quillmere-accumulate: " + summary_line(options, summary) + "\n";
  // Records sent to standard output leave it to them.
  std::FILE* const summary_to = options.output == "-" ? stderr : stdout;
  if (std::fputs(line.c_str(), summary_to) < 0 || std::fflush(summary_to) != 0) {
    throw quillmere::Error("", 0, "cannot write the summary to standard output");
  }
  return 0;
}

}  // namespace quillmere_accumulate
