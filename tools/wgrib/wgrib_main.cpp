// wgrib: dumps the GRIB edition 1 records of a file as text for quillmere.
#include <cstdio>
#include <span>

#include "base/error.h"
#include "dump_options.h"
#include "grib_dump.h"

int main(int argc, char** argv) {
  const auto options = wgrib::parse_dump_options(std::span<const char* const>(argv + 1, argv + argc));
  if (!options) {
    const auto usage = wgrib::usage_text();
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
  }
  try {
    wgrib::dump_grib_file(*options, stdout, stderr);
    return 0;
  } catch (const quillmere::Error& e) {
    report_error(e);
    return 1;
  }
}
