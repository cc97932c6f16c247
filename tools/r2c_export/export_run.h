#pragma once
// r2c-export from options to output file.

#include <cstdio>

#include "r2c_export/export_options.h"

namespace r2c_export {

// Reads options.input streaming, one grid at a time, and writes it as NetCDF, or with points as
// CSV, to options.output; then prints one line on `console` saying what was written (none when
// the CSV goes to standard output). Returns 0; every failure throws quillmere::Error naming the
// file (and the line of the r2c file where that applies). The output is written as OUT.partial
// and put in place when whole: a failure leaves an earlier OUT as it was, and no partial file.
int run_export(const ExportOptions& options, std::FILE* console);

}  // namespace r2c_export
