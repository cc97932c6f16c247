// quillmere-accumulate: per-step precipitation amounts from any accumulation layout.
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <variant>
#include <vector>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"
#include "grib/assertion_guard.h"
#include "quillmere_accumulate/accumulate_options.h"
#include "quillmere_accumulate/accumulate_run.h"

int main(int argc, char** argv) {
  // Called before the command line is read, so it is in place for everything that follows.
  quillmere::grib::install_assertion_guard();
  namespace qa = quillmere_accumulate;
  // Skipping argv[0] leaves the argc - 1 arguments after the program name.
  const qa::Command command = qa::parse_options(std::span<const char* const>(argv + 1, argv + argc));
  const auto version = [] { return quillmere::tool_version("quillmere-accumulate"); };
  // Only an Options command may reach the std::get below, so every other alternative has to be
  // answered here with its exit status.
  if (const auto answered = quillmere::answer_request(command, "quillmere-accumulate", qa::usage_text(), version)) {
    return *answered;
  }
  try {
    // A Refusal-free run returns the accumulation's own status; the handlers below turn each
    // expected failure into a report and exit status 1.
    return qa::accumulate(std::get<qa::Options>(command));
  } catch (const quillmere::Error& e) {
    quillmere::report_error(e);
  } catch (const std::bad_alloc&) {
    quillmere::report_error(quillmere::Error("", 0, "not enough memory for the grids of this file"));
  } catch (const std::length_error&) {
    quillmere::report_error(
        quillmere::Error("", 0, "a record declares more values than memory can hold: the file is corrupt"));
  }
  // Reached only through one of the three handlers; any other exception leaves main unhandled.
  return 1;
}
