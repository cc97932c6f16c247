// quillmere: converts a year of GRIB edition 1 grids into an r2c frame file for KELVARIN.
#include <exception>
#include <new>
#include <span>

#include "base/error.h"
#include "base/settings.h"
#include "base/vector_unit.h"
#include "output/sink.h"
#include "run/command_line.h"
#include "run/driver.h"
#include "run/process_start.h"
#include "run/settings.h"

namespace {

int convert(const quillmere::run::ConvertFile& file, const quillmere::run::Settings& settings,
            const quillmere::run::ClosedStandardDescriptors& closed) {
  using quillmere::Error;
  const quillmere::run::Invocation invocation{.argument = file.argument, .settings = settings};
  try {
    // The console is the run's record (the decoder's inventory, what each step did): a run
    // without one does not start.
    if (closed.output) {
      throw Error("standard output", 0,
                  "closed when the run started, so the run's console lines and the decoder's inventory would be "
                  "lost: send them to a file (or to /dev/null); nothing was written");
    }
    const int quiet_output = file.quiet ? quillmere::run::set_console_aside() : -1;
    const int status = quillmere::run::run_program(invocation);
    // The last console lines are written here, where a failure is still reported.
    quillmere::output::Sink::console().flush();
    if (quiet_output >= 0) {
      quillmere::output::Sink quiet(quiet_output, "standard output", quillmere::output::Sink::LineEnd::lf, true, 64);
      quiet.line("Normal ending");
      quiet.close();
    }
    return status;
  } catch (const Error& e) {
    auto& console = quillmere::output::Sink::console();
    try {
      if (!e.stop_text().empty()) console.line(e.stop_text());
      console.flush();
    } catch (const Error&) {
    }
    report_error(e);
  } catch (const std::bad_alloc&) {
    report_error(Error("", 0, "not enough memory for the grids of this run"));
  } catch (const std::exception& e) {
    report_error(Error("", 0, e.what()));
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace run = quillmere::run;
  // First of all, before any file is opened: a closed standard descriptor gets /dev/null.
  run::ClosedStandardDescriptors closed;
  try {
    closed = run::open_closed_standard_descriptors();
  } catch (const quillmere::Error& e) {
    report_error(e);
    return 1;
  }
  run::ignore_broken_pipes();
  // The settings, once: the vector unit for the whole process (--version names it), the rest for the run.
  quillmere::select_vector_unit(quillmere::read_vector_switches(quillmere::process_environment));
  const run::Settings settings = run::read_settings(quillmere::process_environment);
  const run::Command command = run::parse_command_line(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto* file = std::get_if<run::ConvertFile>(&command)) return convert(*file, settings, closed);
  // Anything else is --help, --version or a wrong command line.
  return *quillmere::answer_request(command, "quillmere", run::usage_text(), run::version_text);
}
