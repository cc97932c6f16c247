/*
 * Converts one input file: prints its "Processing file" line, writes the node list, runs the
 * decoder on the input named in FLN, then reads the decoder's dump into a frame sequence that
 * writes the frame file and side files, with a progress line on standard error. The steps depend
 * on their order. The dump file is opened only after run_decoder returns. Records from read_dump
 * reach the pipeline through `counted`, and pipeline.finish() is called once the dump has been
 * read.
 */
#include "run/file_work.h"

#include <unistd.h>

#include "calendar/gregorian_calendar.h"
#include "fields/frame_sequence.h"
#include "fields/pipelined_frames.h"
#include "ingest/decoder_run.h"
#include "ingest/dump_reader.h"
#include "ingest/node_list.h"
#include "output/fixed_line.h"
#include "output/free_form.h"
#include "run/byte_source.h"
#include "run/progress.h"

namespace quillmere::run {

void process_input_file(RunContext& ctx, output::Sink& console, output::Sink& frame_file,
                        fields::SideFiles& side_files) {
  // run_year is set from the year before anything below reads it; the frame clock that sizes the
  // progress line takes its frame limit from it.
  ctx.run_year = ctx.year;
  output::write_free_form(console, {std::string(54, '*')});
  output::FixedLine line;
  line.literal("Processing file #").integer(5, ctx.file_index).literal("/").integer(5, ctx.file_count);
  line.integer(5, ctx.year);
  // Month, day and hour each follow one skipped column, zero-filled to two digits, so hour 6 shows
  // as "06".
  for (const std::int32_t part : {ctx.month, ctx.day, ctx.hour}) line.skip(1).zero_filled(2, part);
  line.literal("Z").write_to(console);

  ingest::write_node_list(ctx);

  // Only the first 64 characters of the FLN entry are taken as the input name.
  const std::string input_name = ingest::decoder_input_name(ctx.FLN.get(kInputName).substr(0, 64));
  output::write_free_form(console, {ingest::decoder_command_text(input_name)});
  ingest::run_decoder(input_name, console);

  RecordSource dump = RecordSource::open(ingest::kDumpFile);
  const Configuration& cfg = ctx.config;
  fields::FrameSequence sequence({ctx.APP, cfg.scale_factor, cfg.domain_code, cfg.kelvin_code}, frame_file, side_files);
  // The progress line is treated as a terminal only when standard error is one. Its totals are the
  // year's frame limit at the configured time step and xcount * ycount cells, multiplied in 64
  // bits so that a large grid cannot overflow int32.
  ProgressLine progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1,
                        calendar::FrameClock(ctx.run_year, cfg.time_step).frame_limit(),
                        std::int64_t{cfg.xcount} * cfg.ycount);
  fields::PipelinedFrames pipeline(sequence, cfg.ycount, cfg.xcount);
  ProgressHandler counted(pipeline, progress);
  ingest::read_dump(ctx, console, dump, counted);
  pipeline.finish();
}

}  // namespace quillmere::run
