// The damaged GRIB files of the fuzz corpus (one octet of a header changed, or the file cut
// short: among them those on which ecCodes failed an internal check, or allocated what a
// damaged header declared) read by every program that reads GRIB: each ends with exit status 0
// or 1, a failure says why and names the file in its last line, no sanitizer speaks (in the sanitizer build),
// and memory stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

struct Reader {
  const char* program;
  std::vector<std::string> args;
  std::string prefix;  // how its last line starts when it fails
};

TEST(DamagedGribFiles, EveryReaderEndsWithAMessageAndBoundedMemory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(GRIB_CORPUS_DIR)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  const Reader readers[] = {
      {WGRIB_BINARY, {"in.grb", "-d", "all", "-text", "-o", "out.txt"}, "wgrib: "},
      {QUILLMERE_CFG_BINARY, {"in.grb"}, "quillmere-cfg: in.grb"},
      {QUILLMERE_ACCUMULATE_BINARY, {"in.grb", "out.grb"}, "quillmere-accumulate: in.grb"},
  };
  // ecCodes leaks its read buffer on some damaged messages; our own leaks are looked for on
  // whole files everywhere else.
  RunOptions options;
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  for (const fs::path& file : files) {
    WorkFolder folder;
    fs::copy_file(file, folder.file("in.grb"));
    for (const Reader& reader : readers) {
      SCOPED_TRACE(file.filename().string() + " read by " + fs::path(reader.program).filename().string());
      const ProgramResult r = run_in(folder.path(), reader.program, reader.args, options);
      EXPECT_EQ(r.signal, 0) << r.err;
      EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.exit_code << ": " << r.err;
      if (r.exit_code == 1) {
        // ecCodes may say a word of its own first; the program's message ends it.
        const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
        const std::string message = r.err.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_TRUE(message.starts_with(reader.prefix)) << r.err;
        EXPECT_NE(message.find("in.grb"), std::string::npos) << r.err;
      }
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
      // A few MB of data at most; the sanitizer build's own overhead included.
      EXPECT_LT(r.peak_memory_kb, 300 * 1024);
    }
  }
}

}  // namespace
}  // namespace quillmere::testing
