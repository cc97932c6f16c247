// wgrib: the inventory of a GRIB edition 1 file, and its records dumped as text for quillmere.
#include <cstdio>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include "base/error.h"
#include "base/followed_dump.h"
#include "base/settings.h"
#include "base/vector_unit.h"
#include "base/version.h"
#include "grib/assertion_guard.h"
#include "wgrib/dump_options.h"
#include "wgrib/grib_dump.h"

// Kept in the program file, where quillmere looks for it.
[[gnu::used]] static const char* const followed_dump_mark = quillmere::kFollowedDumpMark;

int main(int argc, char** argv) {
  quillmere::grib::install_assertion_guard();
  // wgrib's settings, read once: the switches of the vector unit that lays out the value lines.
  quillmere::select_vector_unit(quillmere::read_vector_switches(quillmere::process_environment));
  const wgrib::Command command = wgrib::parse_dump_options(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto answered = quillmere::answer_request(command, "wgrib", wgrib::usage_text(), wgrib::version_text)) {
    return *answered;
  }
  try {
    wgrib::dump_grib_file(std::get<wgrib::DumpOptions>(command), stdout, stderr);
    return 0;
  } catch (const quillmere::Error& e) {
    report_error(e);
    return 1;
  } catch (const std::bad_alloc&) {
    report_error(
        quillmere::Error(std::get<wgrib::DumpOptions>(command).input, 0, "not enough memory to decode its records"));
    return 1;
  } catch (const std::length_error&) {
    // A record declaring more points than a vector can hold: a corrupt or hostile file.
    report_error(quillmere::Error(std::get<wgrib::DumpOptions>(command).input, 0,
                                  "a record declares more values than memory can hold: the file is corrupt"));
    return 1;
  }
}
