#include "quillmere_accumulate/accumulate_run.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/error.h"
#include "quillmere_accumulate/input_records.h"
#include "quillmere_accumulate/output_records.h"
#include "records/time_range.h"

namespace quillmere_accumulate {
namespace {

// "00 and 12 UTC" of times of day in seconds.
std::string clocks_text(const std::vector<std::int64_t>& clocks) {
  std::string text;
  for (std::size_t k = 0; k < clocks.size(); ++k) {
    if (k > 0) text += k + 1 == clocks.size() ? " and " : ", ";
    text += quillmere::records::clock_text(clocks[k]);
  }
  return text + " UTC";
}

std::string layout_text(const Summary& s) {
  if (s.longest_run <= 1) return "one accumulation per record";
  const std::string runs = "runs of up to " + std::to_string(s.longest_run) + " records";
  if (s.runs_from_midnight) return "accumulated since 00 UTC of each day (" + runs + ")";
  return "accumulated since the forecast start (" + runs + " from " + clocks_text(s.run_starts) + ")";
}

// Steps as they are written, given to the output once record 1 has made it.
class LazyOutput : public StepSink {
 public:
  LazyOutput(const Options& options, const InputRecords& input) : options_(options), input_(input) {}
  void step(std::int64_t start, std::int64_t end, std::span<const double> amounts) override {
    if (!out_) out_.emplace(options_.output, input_.first(), input_.bits_per_value(), input_.bitmap());
    out_->step(start, end, amounts);
  }
  bool written() const { return out_.has_value(); }
  void commit() { out_->commit(); }

 private:
  const Options& options_;
  const InputRecords& input_;
  std::optional<OutputRecords> out_;
};

}  // namespace

std::string summary_line(const Options& options, const Summary& s) {
  std::string line = options.input + ": " + layout_text(s) + "; " + std::to_string(s.records) + " records read, " +
                     std::to_string(s.steps) + " steps of " + quillmere::records::duration_text(s.step_seconds) +
                     " written to " + options.output;
  if (s.incomplete > 0) line += "; " + std::to_string(s.incomplete) + " incomplete steps at the ends left out";
  if (s.outside_year > 0) {
    line += "; " + std::to_string(s.outside_year) + " steps outside " + std::to_string(*options.year) + " left out";
  }
  line += "; " + std::to_string(s.cells_set_to_0) + " cells set to 0 (negative differences within the packing " +
          "precision)";
  return line;
}

int accumulate(const Options& options) {
  InputRecords input(options.input);
  LazyOutput output(options, input);
  std::vector<double> values;
  std::optional<Accumulation> accumulation;
  Settings settings;
  if (options.step_hours) settings.step = *options.step_hours * 3600;
  settings.year = options.year;
  while (const std::optional<Record> record = input.next(values)) {
    if (!accumulation) accumulation.emplace(settings, values.size(), options.input, output);
    accumulation->add(*record);
  }
  if (!accumulation) throw quillmere::Error(options.input, 0, "holds no GRIB record");
  const Summary summary = accumulation->finish();
  if (!output.written()) {
    throw quillmere::Error(options.input, 0,
                           "makes no complete step" +
                               (options.year ? " in " + std::to_string(*options.year) : std::string()) + " (" +
                               std::to_string(summary.records) + " records read): nothing was written");
  }
  output.commit();
  const std::string line = "quillmere-accumulate: " + summary_line(options, summary) + "\n";
  if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    throw quillmere::Error("", 0, "cannot write the summary to standard output");
  }
  return 0;
}

}  // namespace quillmere_accumulate
