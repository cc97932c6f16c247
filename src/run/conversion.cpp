#include "run/conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "calendar/frame_clock.h"
#include "fields/frame_sequence.h"
#include "fields/pipelined_frames.h"
#include "grib/other_format.h"
#include "ingest/decoder_run.h"
#include "ingest/dump_follower.h"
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

// The decoder run, its failure on a NetCDF or GRIB2 input said as such.
void run_decoder(const std::string& decoder, const std::string& input_name, output::Sink& console,
                 const std::function<void(std::string_view)>& output_line, const std::function<void()>& started = {}) {
  try {
    ingest::run_decoder(decoder, input_name, console, output_line, started);
  } catch (const Error& e) {
    const std::string note = grib::other_format_note(input_name);
    if (note.empty()) throw;
    throw e.with_note("; " + note);
  }
}

struct Frames {
  fields::Grid SUM;
  fields::StepCounts counts;
};

// The frames of the dump in `dump`, read to its end (or the year's last frame), into the frame
// file and the side files; `grid_confirmed` is called once the dump's grid is the configured one.
// The progress line shows on standard error when `progress_shown`.
Frames convert_dump(text::RecordSource& dump, const RunNames& names, const Configuration& cfg,
                    const calendar::FrameClock& clock, RecordCheckMode record_check, const std::string& input_name,
                    bool progress_shown, output::Sink& console, output::Sink& frame_file, fields::SideFiles& side_files,
                    const std::function<void()>& grid_confirmed) {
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
  ProgressLine progress(STDERR_FILENO, progress_shown, clock.frame_limit(),
                        std::int64_t{cfg.grid.xcount} * cfg.grid.ycount);
  fields::PipelinedFrames pipeline(sequence, cfg.grid.ycount, cfg.grid.xcount);
  ProgressHandler counted(pipeline, progress);
  fields::Grid SUM =
      ingest::read_dump({cfg.grid.xcount, cfg.grid.ycount}, clock, console, dump, counted, grid_confirmed);
  pipeline.finish();
  return {std::move(SUM), sequence.counts()};
}

// Everything a console Sink on `fd` received, from its start.
void copy_held_console(int fd, output::Sink& console) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw Error("console", 0, std::string("cannot read back the held console lines: ") + std::strerror(errno));
    if (n == 0) break;
    console.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    at += n;
  }
  console.flush();
}

}  // namespace

Conversion convert_file(const RunNames& names, const Configuration& cfg, std::int32_t run_year,
                        RecordCheckMode record_check, output::Sink& console, output::StagedFile& frame_file,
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
  const auto check_line = [&check](std::string_view line) { check.line(line); };
  const bool progress_shown = ::isatty(STDERR_FILENO) == 1;
  // Written only once the data's grid is known to be the configured one: counts mistyped by
  // thousands would otherwise fill the disk with nodes before the mistake is seen.
  std::optional<output::StagedFile> node_list;

  // Frames written while the decoder runs must be taken back when the decoder fails or the
  // record check stops the run: only files of this run's own, which can be cut back or removed,
  // are written early.
  if (!ingest::dump_may_be_followed(decoder) || frame_file.in_place() || side_files.frame_lines.in_place() ||
      side_files.probe_lines.in_place()) {
    run_decoder(decoder, input_name, console, check_line);
    act_on(check.findings(), input_name, record_check);
    text::RecordSource dump = text::RecordSource::open(ingest::kDumpFile);
    Frames frames =
        convert_dump(dump, names, cfg, clock, record_check, input_name, progress_shown, console, frame_file.sink(),
                     side_files, [&] { node_list.emplace(output::write_node_list(cfg.grid)); });
    return {std::move(frames.SUM), frames.counts, std::move(node_list)};
  }

  // The dump converted while the decoder writes it. The run's outcome is the one of the decoder
  // run, the record check and then the conversion, in that order, as if they followed each
  // other: the conversion's console lines are held until the check has passed, the node list
  // waits for it, its failure is told after theirs, and its frames and side files are taken
  // back when the decoder or the check stops the run. Its progress line would share the
  // terminal with the decoder's, and is not drawn.
  const std::int64_t frames_start = frame_file.sink().appended();
  const int held_fd = ::memfd_create("console", MFD_CLOEXEC);
  if (held_fd < 0) throw Error("console", 0, std::string("cannot hold the console lines: ") + std::strerror(errno));
  output::Sink held_console(held_fd, "console", output::Sink::LineEnd::lf, true, std::size_t{1} << 12);
  ingest::DumpFollower follower(ingest::kDumpFile);
  std::optional<Frames> converted;
  std::exception_ptr conversion_failure;
  bool grid_confirmed = false;
  std::thread reader;
  const auto read_while_written = [&] {
    try {
      text::RecordSource dump = follower.open();
      converted.emplace(convert_dump(dump, names, cfg, clock, record_check, input_name, false, held_console,
                                     frame_file.sink(), side_files, [&grid_confirmed] { grid_confirmed = true; }));
    } catch (...) {
      conversion_failure = std::current_exception();
    }
  };
  try {
    run_decoder(decoder, input_name, console, check_line, [&] { reader = std::thread(read_while_written); });
    follower.writer_ended();
    act_on(check.findings(), input_name, record_check);
  } catch (...) {
    follower.call_off();
    if (reader.joinable()) reader.join();
    try {
      frame_file.sink().cut_to(frames_start);
      side_files.discard_all();
    } catch (const Error&) {
      // The failure that stopped the run is the one told.
    }
    throw;
  }
  reader.join();
  held_console.flush();
  copy_held_console(held_fd, console);
  if (grid_confirmed) node_list.emplace(output::write_node_list(cfg.grid));
  if (conversion_failure) std::rethrow_exception(conversion_failure);
  return {std::move(converted->SUM), converted->counts, std::move(node_list)};
}

}  // namespace quillmere::run
