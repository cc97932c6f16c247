#include "run/conversion.h"

#include <unistd.h>

#include <string_view>

#include "base/error.h"
#include "calendar/frame_clock.h"
#include "fields/frame_sequence.h"
#include "fields/pipelined_frames.h"
#include "ingest/decoder_run.h"
#include "ingest/dump_reader.h"
#include "ingest/record_check.h"
#include "output/fixed_line.h"
#include "output/free_form_writer.h"
#include "output/node_list.h"
#include "records/field_names.h"
#include "run/data_check.h"
#include "run/progress.h"
#include "text/record_source.h"

namespace quillmere::run {
namespace {

// The run has one input file.
constexpr std::int32_t kFileIndex = 1;
constexpr std::int32_t kFileCount = 1;

// Stops the run, before any frame is read, on records the frames would hold wrongly. Where
// converting anyway still gives rightly dated frames (the check says where), the stop offers
// QUILLMERE_RECORD_CHECK=warn, which turns it into a warning; every other warning of the check
// follows, so that a run that goes on says what its frames hold.
void act_on(const ingest::RecordFindings& findings, const std::string& input_name, RecordCheckMode mode) {
  if (findings.stop) throw Error(input_name, findings.stop->record, findings.stop->text);
  for (const ingest::RecordFindings::Stop& escapable : findings.escapable) {
    if (mode != RecordCheckMode::warn) {
      throw Error(input_name, escapable.record,
                  escapable.text + " (to convert such a file all the same, set QUILLMERE_RECORD_CHECK=warn)");
    }
    report_warning(Error(input_name, escapable.record, escapable.text).report() +
                   " (converted all the same: QUILLMERE_RECORD_CHECK=warn)");
  }
  for (const std::string& warning : findings.warnings) report_warning(warning);
}

}  // namespace

Conversion convert_file(const RunNames& names, const Configuration& cfg, std::int32_t run_year,
                        RecordCheckMode record_check, output::Sink& console, output::Sink& frame_file,
                        fields::SideFiles& side_files) {
  output::write_free_form(console, {std::string(54, '*')});
  // The frame clock starts on 1 January at 01 h.
  output::FixedLine line;
  line.literal("Processing file #").integer(5, kFileIndex).literal("/").integer(5, kFileCount);
  line.integer(5, run_year);
  for (const std::int32_t part : {1, 1, 1}) line.skip(1).zero_filled(2, part);
  line.literal("Z").write_to(console);

  const std::string input_name = ingest::decoder_input_name(names.input);
  output::write_free_form(console, {ingest::decoder_command_text(input_name)});
  const calendar::FrameClock clock(run_year, cfg.time_step);
  const std::string decoder = ingest::find_decoder();
  ingest::RecordCheck check({.year = run_year, .time_step = cfg.time_step, .frame_limit = clock.frame_limit()},
                            {.variable = names.variable.value(), .input = input_name, .decoder = decoder});
  ingest::run_decoder(decoder, input_name, console, [&check](std::string_view line) { check.line(line); });
  act_on(check.findings(), input_name, record_check);

  text::RecordSource dump = text::RecordSource::open(ingest::kDumpFile);
  fields::FrameSequence sequence({names.variable.value(), cfg.scale_factor, cfg.domain_code, cfg.kelvin_code},
                                 frame_file, side_files);
  // Frame 1 of a temperature run tells whether the kelvin code fits its values: a wrong one
  // stops the run before the frame is written, unless the setting says to convert all the same
  // (the end of the run then warns of it).
  if (names.variable == Variable::temperature && record_check == RecordCheckMode::stop) {
    sequence.check_first_frame([&cfg, &input_name](const fields::StepCounts& counts) {
      if (std::optional<Error> stop = kelvin_code_stop(counts, cfg, input_name)) throw *stop;
    });
  }
  ProgressLine progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1, clock.frame_limit(),
                        std::int64_t{cfg.grid.xcount} * cfg.grid.ycount);
  fields::PipelinedFrames pipeline(sequence, cfg.grid.ycount, cfg.grid.xcount);
  ProgressHandler counted(pipeline, progress);
  // Written only once the data's grid is known to be the configured one: counts mistyped by
  // thousands would otherwise fill the disk with nodes before the mistake is seen.
  std::optional<output::StagedFile> node_list;
  fields::Grid SUM = ingest::read_dump({cfg.grid.xcount, cfg.grid.ycount}, clock, console, dump, counted,
                                       [&] { node_list.emplace(output::write_node_list(cfg.grid)); });
  pipeline.finish();
  return {std::move(SUM), sequence.counts(), std::move(node_list)};
}

}  // namespace quillmere::run
