// r2c-look: draws one frame of an r2c file written by quillmere as a PNG picture.
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <variant>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"
#include "r2c_look/look_options.h"
#include "r2c_look/look_run.h"

// argv + 1 skips the program name.
int main(int argc, char** argv) {
  const auto parsed = r2c_look::parse_look_options(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto answered = quillmere::answer_request(parsed, "r2c-look", r2c_look::usage_text(),
                                                      [] { return quillmere::tool_version("r2c-look"); })) {
    // When answer_request yields an exit code it is returned here. Otherwise parsed is taken to
    // hold LookOptions.
    return *answered;
  }
  const auto& options = std::get<r2c_look::LookOptions>(parsed);
  try {
    // Only quillmere::Error and out-of-memory are caught. Each is reported, and the program exits
    // with 1.
    return r2c_look::run_look(options, stdout);
  } catch (const quillmere::Error& e) {
    report_error(e);
  } catch (const std::bad_alloc&) {
    // The out-of-memory report names the input file, with no line.
    report_error(quillmere::Error(options.input, 0, "out of memory"));
  }
  return 1;
}
