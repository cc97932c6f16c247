#pragma once
// Running a built program in a scratch working folder, as a user would from a prompt.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::testing {

struct ProgramResult {
  int exit_code = -1;       // -1 when killed by a signal
  int signal = 0;           // the signal that ended it, else 0
  std::string out;          // standard output
  std::string err;          // standard error
  long peak_memory_kb = 0;  // its largest resident set
};

// The clock every run is given (SOURCE_DATE_EPOCH, unless `environment` sets it), so that the
// run's date and time in its console and files compare whole: 2024-07-31 12:34:56 UTC.
inline constexpr const char* kFixedClockEpoch = "1722429296";

struct RunOptions {
  // Standard input, all of it given before the program starts; nothing = closed (/dev/null). It
  // must fit in a pipe's buffer (64 KiB), or in the terminal's input queue: a larger one is refused.
  std::optional<std::string> input;
  bool terminal_input = false;                     // standard input is a terminal, on which `input` is typed
  std::map<std::string, std::string> environment;  // added to (or replacing in) the current environment
  int timeout_seconds = 120;
};

// Runs `program` with `args` in `folder`; kills it after the timeout.
ProgramResult run_in(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Runs `program` as run_in does, for a step a test stands on (making its input, editing a
// GRIB file): a run that does not end with exit status 0 is a fatal failure of the test, which
// names the program and shows its standard error. Callers check HasFatalFailure().
ProgramResult run_ok(const std::string& folder, const std::string& program, const std::vector<std::string>& args);

// A fresh folder under the test temp dir, removed with its content at the end of the test.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// The content of a file, whole.
std::string read_file(const std::string& path);

// Replaces "\n" with "\r\n": fixtures are kept with plain line ends in the source tree.
std::string with_crlf(const std::string& text);

}  // namespace quillmere::testing
