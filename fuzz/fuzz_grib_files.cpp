// The GRIB readers of wgrib, quillmere-cfg (and quillmere's check of the configuration) and
// quillmere-accumulate on a fuzzed file. Each input is read in a child process: a message on
// which ecCodes fails one of its internal checks ends the process by design (exit status 1,
// through the assertion guard), and a later input must not inherit ecCodes' state. A child
// that ends otherwise than with 0 or 1 (a signal, a sanitizer's report) stops the fuzzer.
// ecCodes is not instrumented, so the fuzzer steers by our own code's coverage only: the
// corpus of damaged files carries most of the search.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/grib_facts.h"
#include "grib/record_values.h"
#include "quillmere_accumulate/input_records.h"
#include "wgrib/grib_reader.h"

// A sanitizer's report must not look like the readers' own failure (exit status 1).
// (Leaks are not looked for: ecCodes leaks its buffer on some damaged messages.)
extern "C" const char* __asan_default_options() { return "exitcode=86:detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86"; }

namespace {

constexpr int kSanitizerExit = 86;

void read_everything(const std::string& path) {
  quillmere::grib::install_assertion_guard();
  try {
    wgrib::GribFileReader reader(path);
    std::vector<double> values;
    while (std::optional<wgrib::GribMessage> message = reader.next()) {
      if (message->edition() != 1) continue;
      (void)message->inventory_fields();
      (void)message->shape();
      message->read_values(values, 9.999e20);
    }
  } catch (const quillmere::Error&) {
  }
  try {
    (void)quillmere::grib::read_grib_facts(path);
    (void)quillmere::grib::read_first_record_values(path);
  } catch (const quillmere::Error&) {
  }
  try {
    quillmere_accumulate::InputRecords records({path}, std::nullopt);
    std::vector<double> values;
    while (records.next(values, [](std::int64_t) { return true; })) {
    }
  } catch (const quillmere::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("fuzz.grb", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The readers' messages are not the fuzzer's business.
    std::freopen("/dev/null", "w", stderr);
    read_everything(path);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fd);
  if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 1)) {
    std::fprintf(stderr, "the readers' child ended with %s %d (%d: a sanitizer's report)\n",
                 WIFSIGNALED(status) ? "signal" : "exit status",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status), kSanitizerExit);
    std::abort();
  }
  return 0;
}
