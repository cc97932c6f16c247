/*
 * Supplies the wgrib tests with a temporary directory that removes itself and with whole-file
 * reads and writes. Its program runner hands over to run_in and keeps only the exit code and the
 * two outputs.
 */
#include "support/tool_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/program_run.h"

namespace wgrib_test {

// mkdtemp fills in the trailing XXXXXX in place, so the string's own buffer is passed. On failure
// the constructor throws, so a TempDir never exists without its directory.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wgrib-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

// The error_code overload keeps the destructor from throwing. A directory that cannot be removed
// is left behind.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened leaves the stream failed, so the two iterators compare equal at
// once and the result is empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is checked after the write, so a failed open and a failed write both throw with the
// path.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Uses run_in's default RunOptions; the signal and peak memory are dropped.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& directory) {
  const quillmere::testing::ProgramResult run = quillmere::testing::run_in(directory.string(), program, args);
  return {run.exit_code, run.out, run.err};
}

}  // namespace wgrib_test
