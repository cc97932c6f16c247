// r2c-export: writes an r2c file of quillmere as NetCDF, or its values at a few points as CSV.
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <variant>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"
#include "r2c_export/export_options.h"
#include "r2c_export/export_run.h"

// answer_request returns an exit code when the arguments were a request it answers itself; only
// otherwise does `parsed` hold ExportOptions.
int main(int argc, char** argv) {
  const auto parsed = r2c_export::parse_export_options(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto answered = quillmere::answer_request(parsed, "r2c-export", r2c_export::usage_text(),
                                                      [] { return quillmere::tool_version("r2c-export"); })) {
    return *answered;
  }
  const auto& options = std::get<r2c_export::ExportOptions>(parsed);
  try {
    return r2c_export::run_export(options, stdout);
  } catch (const quillmere::Error& e) {
    // Any reported error ends with exit code 1; running out of memory is reported against the
    // input file.
    report_error(e);
  } catch (const std::bad_alloc&) {
    report_error(quillmere::Error(options.input, 0, "out of memory"));
  }
  return 1;
}
