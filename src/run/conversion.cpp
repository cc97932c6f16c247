#include "run/conversion.h"

#include <unistd.h>

#include "calendar/gregorian_calendar.h"
#include "fields/frame_sequence.h"
#include "fields/pipelined_frames.h"
#include "ingest/decoder_run.h"
#include "ingest/dump_reader.h"
#include "ingest/node_list.h"
#include "output/fixed_line.h"
#include "output/free_form_writer.h"
#include "run/progress.h"
#include "text/record_source.h"

namespace quillmere::run {
namespace {

// The run has one input file.
constexpr std::int32_t kFileIndex = 1;
constexpr std::int32_t kFileCount = 1;

}  // namespace

fields::Grid convert_file(const RunNames& names, const Configuration& cfg, std::int32_t run_year, output::Sink& console,
                          output::Sink& frame_file, fields::SideFiles& side_files) {
  output::write_free_form(console, {std::string(54, '*')});
  // The frame clock starts on 1 January at 01 h.
  output::FixedLine line;
  line.literal("Processing file #").integer(5, kFileIndex).literal("/").integer(5, kFileCount);
  line.integer(5, run_year);
  for (const std::int32_t part : {1, 1, 1}) line.skip(1).zero_filled(2, part);
  line.literal("Z").write_to(console);

  ingest::write_node_list(cfg.grid);

  const std::string input_name = ingest::decoder_input_name(names.input);
  output::write_free_form(console, {ingest::decoder_command_text(input_name)});
  ingest::run_decoder(input_name, console);

  text::RecordSource dump = text::RecordSource::open(ingest::kDumpFile);
  fields::FrameSequence sequence({names.APP, cfg.scale_factor, cfg.domain_code, cfg.kelvin_code}, frame_file,
                                 side_files);
  const calendar::FrameClock clock(run_year, cfg.time_step);
  ProgressLine progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1, clock.frame_limit(),
                        std::int64_t{cfg.grid.xcount} * cfg.grid.ycount);
  fields::PipelinedFrames pipeline(sequence, cfg.grid.ycount, cfg.grid.xcount);
  ProgressHandler counted(pipeline, progress);
  fields::Grid SUM = ingest::read_dump({cfg.grid.xcount, cfg.grid.ycount}, clock, console, dump, counted);
  pipeline.finish();
  return SUM;
}

}  // namespace quillmere::run
