#include "run/driver.h"

#include <sys/stat.h>

#include <cassert>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/fixed_text.h"
#include "base/local_clock.h"
#include "calendar/gregorian_calendar.h"
#include "fields/side_files.h"
#include "ingest/decoder_run.h"
#include "output/free_form_writer.h"
#include "output/node_list.h"
#include "output/r2c_header.h"
#include "output/sink.h"
#include "output/staged_file.h"
#include "output/total_file.h"
#include "run/configuration.h"
#include "run/conversion.h"
#include "run/data_check.h"
#include "run/folder_lock.h"
#include "run/output_setup.h"
#include "run/run_names.h"
#include "run/run_warnings.h"
#include "run/year_check.h"

namespace quillmere::run {
namespace {

using output::write_free_form;

// The banners' "Compile date" lines are fixed texts of the console, two different dates as the
// console has always shown them; they are not the date of this build (--version names that).
constexpr std::string_view kOpeningDateLine = "* Compile date 2024-07-31 *";
constexpr std::string_view kClosingDateLine = "* Compile date 2024-04-16 *";

void write_banner(output::Sink& console, std::string_view date_line) {
  write_free_form(console, {"***************************"});
  write_free_form(console, {"* Program quillmere(1)    *"});
  write_free_form(console, {date_line});
  write_free_form(console, {"***************************"});
}

// Shows JULIAN and GREGORIAN applied in turn to the frame date, which holds 0, 0, 0 before
// the year check sets it; returns the date they end with.
calendar::Date write_day_number_check(output::Sink& console) {
  calendar::Date date;
  std::int32_t day_number = calendar::JULIAN(date.year, date.month, date.day);
  write_free_form(console, {day_number, date.year, date.month, date.day});
  calendar::GREGORIAN(day_number, date.year, date.month, date.day);
  write_free_form(console, {day_number, date.year, date.month, date.day});
  day_number = calendar::JULIAN(date.year, date.month, date.day);
  write_free_form(console, {day_number, date.year, date.month, date.day});
  return date;
}

// "; what this run wrote is kept in X.partial and Y.partial, and the earlier outputs are as
// they were", for the outputs of `names` that the run had begun; empty when it had begun none.
std::string partial_output_note(const std::vector<std::string>& names) {
  std::vector<std::string> partial;
  for (const std::string& name : names) {
    if (output::partial_exists(name)) partial.push_back(output::partial_name(name));
  }
  if (partial.empty()) return "";
  std::string list;
  for (std::size_t k = 0; k < partial.size(); ++k) {
    if (k > 0) list += k + 1 == partial.size() ? " and " : ", ";
    list += partial[k];
  }
  return "; what this run wrote is kept in " + list + ", and the earlier outputs are as they were";
}

// From the frame file to the outputs put in place: the output set-up, the year check, the
// conversion and the total. Adds the total's name to `outputs` once it is known.
void convert_and_put_in_place(const Invocation& invocation, const RunNames& names, const Configuration& cfg,
                              std::int32_t checked_year, output::Sink& console, std::vector<std::string>& outputs) {
  // Only this run's partial output is then found beside its names.
  for (const std::string& name : outputs) output::remove_stale_partial(name);
  std::optional<output::StagedFile> frame_file =
      setup_output_file(names, cfg, read_local_clock(invocation.settings.source_date_epoch), console);

  // The run has one input file.
  write_free_form(console, {"# files =", std::int32_t{1}});
  output::FreeFormRecord(console).integer(1).text(padded(names.frame_file, 256)).end();
  const std::int32_t run_year = check_year(names, checked_year, console, invocation.console_input);
  // The year check stops a run whose year text could not name a frame file.
  assert(frame_file);
  const Variable variable = names.variable.value();
  if (variable == Variable::precipitation) {
    outputs.push_back(output::total_file_name(run_year));
    output::remove_stale_partial(outputs.back());
  }

  fields::SideFiles side_files(invocation.settings.side_files);
  Conversion conversion =
      convert_file(names, cfg, run_year, invocation.settings.record_check, console, *frame_file, side_files);
  frame_file->close();
  side_files.close_all();
  std::optional<output::StagedFile> total;
  if (variable == Variable::precipitation) {
    total.emplace(output::write_total_file({.year = run_year,
                                            .PROJECTION = cfg.PROJECTION,
                                            .ELLIPSOID = cfg.ELLIPSOID,
                                            .grid = cfg.grid,
                                            .domain_code = cfg.domain_code},
                                           conversion.SUM.rows_view(), console));
  }
  // Everything is written and closed: in place, all of it, as one set.
  std::vector<output::StagedFile*> set{&*frame_file};
  if (total) set.push_back(&*total);
  if (conversion.node_list) set.push_back(&*conversion.node_list);
  for (fields::SideFile* side : {&side_files.frame_lines, &side_files.probe_lines}) {
    if (output::StagedFile* staged = side->staged()) set.push_back(staged);
  }
  output::commit_set(set);
  for (const std::string& warning : end_of_run_warnings(variable, cfg, conversion.counts)) report_warning(warning);
}

}  // namespace

int run_program(const Invocation& invocation) {
  // Before anything is written or read: a second run in this folder stops here, touching nothing.
  const FolderLock folder_lock;
  // A run stopped while it put its outputs in place left the list of them: the set is finished
  // first, so that the folder never holds the outputs of two runs.
  output::finish_interrupted_set();
  output::Sink& console = output::Sink::console();
  write_banner(console, kOpeningDateLine);
  const ClockText start = read_local_clock(invocation.settings.source_date_epoch);
  const RunNames names = split_argument(invocation.argument);

  write_free_form(console, {"fln = ", padded(names.input, 40)});
  write_free_form(console, {"app = ", names.APP});
  write_free_form(console, {"date_Key    = ", names.date_Key});
  if (!names.variable) {
    throw Error("", 0,
                "variable key '" + names.APP + "' (" + name_characters(names, 10, 12) +
                    ") is not one of PCP, pcp, TMP, tmp; nothing was written");
  }

  output::write_info_lines(console, start);
  const calendar::Date checked = write_day_number_check(console);

  const Configuration cfg = [&] {
    try {
      return read_configuration(console);
    } catch (const Error& e) {
      // A newcomer's first run: the configuration is written from the data.
      struct stat info {};
      if (::lstat(kConfigurationFile, &info) != 0 && errno == ENOENT) {
        throw e.with_note("; quillmere-cfg writes it from the GRIB file: " +
                          configuration_command(ingest::decoder_input_name(names.input)));
      }
      throw;
    }
  }();
  // Before any output is touched: a run that cannot read its input, or whose configuration
  // does not fit the input's data, leaves an earlier run's output as it was, and costs no
  // decoding.
  const std::string input = ingest::decoder_input_name(names.input);
  ingest::check_input(input);
  check_configuration(input, cfg, *names.variable, invocation.settings.record_check);
  // Every output is written as NAME.partial and put in place only when the run has written
  // them all: a run that fails leaves the earlier outputs as they were, and says where its own
  // writing is.
  std::vector<std::string> outputs = {names.frame_file, output::kNodeListFile,
                                      invocation.settings.side_files.frame_lines,
                                      invocation.settings.side_files.probe_lines};
  try {
    convert_and_put_in_place(invocation, names, cfg, checked.year, console, outputs);
  } catch (const Error& e) {
    throw e.with_note(partial_output_note(outputs));
  }
  write_banner(console, kClosingDateLine);
  console.line("Normal ending");
  return 0;
}

}  // namespace quillmere::run
