#pragma once
// quillmere run in a scratch folder with a stand-in decoder (./wgrib, a shell script) that
// writes a prepared dump: the ingest tests seen from the working folder.

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {

// The test configuration, `decoder` as ./wgrib and `dump` as the dump it writes.
inline void prepare(const WorkFolder& folder, const std::string& decoder, const std::string& dump) {
  folder.write("quillmere.cfg", test_configuration());
  folder.write("wgrib", decoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  folder.write("dump.txt", dump);
}

// Runs quillmere on `argument`, with an (empty) input file of that name: the stand-in decoders
// do not read it, but the run checks that it is there.
inline ProgramResult run(const WorkFolder& folder, const std::string& argument = "glb_2017_pcp.grb",
                         const RunOptions& options = {}) {
  if (!folder.exists(argument)) folder.write(argument, "");
  // A name starting with '-' comes after the "--" that ends the options.
  if (argument.starts_with('-')) return run_in(folder.path(), QUILLMERE_BINARY, {"--", argument}, options);
  return run_in(folder.path(), QUILLMERE_BINARY, {argument}, options);
}

// The frame file of the test configuration before its first frame.
inline std::string header_only() { return with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_pcp.r2c")); }

}  // namespace quillmere::testing
