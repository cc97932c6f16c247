// wgrib: the inventory of a GRIB edition 1 file, and its records dumped as text for quillmere.
#include <cstdio>
#include <span>
#include <string>

#include "base/error.h"
#include "base/version.h"
#include "dump_options.h"
#include "grib_dump.h"

int main(int argc, char** argv) {
  const wgrib::Command command = wgrib::parse_dump_options(std::span<const char* const>(argv + 1, argv + argc));
  if (std::holds_alternative<wgrib::HelpRequest>(command)) {
    std::fwrite(wgrib::usage_text().data(), 1, wgrib::usage_text().size(), stdout);
    return 0;
  }
  if (std::holds_alternative<wgrib::VersionRequest>(command)) {
    std::printf("%s\n", wgrib::version_text().c_str());
    return 0;
  }
  if (const auto* error = std::get_if<wgrib::UsageError>(&command)) {
    std::fprintf(stderr, "wgrib: %s\n", error->message.c_str());
    std::fwrite(wgrib::usage_text().data(), 1, wgrib::usage_text().size(), stderr);
    return 2;
  }
  try {
    wgrib::dump_grib_file(std::get<wgrib::DumpOptions>(command), stdout, stderr);
    return 0;
  } catch (const quillmere::Error& e) {
    report_error(e);
    return 1;
  }
}
