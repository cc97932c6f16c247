// The GRIB readers of wgrib, quillmere-cfg (and quillmere's check of the configuration) and
// quillmere-accumulate on a fuzzed file. Each input is read in a child process: a message on
// which ecCodes fails one of its internal checks ends the process by design (exit status 1,
// through the assertion guard), and a later input must not inherit ecCodes' state. A child
// that ends otherwise than with 0 or 1 (a signal, a sanitizer's report) stops the fuzzer.
// Neither ecCodes nor the child is seen by the fuzzer's coverage: the child says how far each
// reader got (messages read, values decoded), and this process branches on it, so that inputs
// that get further are kept and mutated on.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/grib_facts.h"
#include "grib/record_values.h"
#include "quillmere_accumulate/input_records.h"
#include "wgrib/grib_reader.h"
#include "wgrib/kind_words.h"

// A sanitizer's report must not look like the readers' own failure (exit status 1).
// (Leaks are not looked for: ecCodes leaks its buffer on some damaged messages.)
extern "C" const char* __asan_default_options() { return "exitcode=86:detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86"; }

namespace {

constexpr int kSanitizerExit = 86;

// How far the readers got, written by the child into memory shared with this process.
struct Progress {
  std::uint8_t messages = 0;  // wgrib: messages read
  std::uint8_t decoded = 0;   // wgrib: records whose values were decoded
  std::uint8_t facts = 0;     // 1: quillmere-cfg's survey read the file, 2: and its first values
  std::uint8_t records = 0;   // quillmere-accumulate: records read
};

std::uint8_t counted(int n) { return static_cast<std::uint8_t>(n < 8 ? n : 8); }

// Each reader ends as in its program: on its own error, or on a record that declares more values
// than memory can hold (std::length_error or std::bad_alloc, which the programs' mains report
// as a corrupt file).
void read_everything(const std::string& path, Progress& progress) {
  quillmere::grib::install_assertion_guard();
  try {
    wgrib::GribFileReader reader(path);
    // One cache for the file, as wgrib keeps it: a damaged record's kind is then looked up among
    // the kinds of the records before it.
    wgrib::KindWordsCache kinds;
    std::vector<double> values;
    int messages = 0;
    int decoded = 0;
    while (std::optional<wgrib::GribMessage> message = reader.next()) {
      progress.messages = counted(++messages);
      if (message->edition() != 1) continue;
      (void)message->inventory_fields(kinds);
      (void)message->shape();
      message->read_values(values, 9.999e20);
      progress.decoded = counted(++decoded);
    }
  } catch (const quillmere::Error&) {
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
  try {
    (void)quillmere::grib::read_grib_facts(path);
    progress.facts = 1;
    (void)quillmere::grib::read_first_record_values(path);
    progress.facts = 2;
  } catch (const quillmere::Error&) {
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
  try {
    quillmere_accumulate::InputRecords records({path}, std::nullopt);
    std::vector<double> values;
    int read = 0;
    while (records.next(values, [](std::int64_t) { return true; })) progress.records = counted(++read);
  } catch (const quillmere::Error&) {
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
}

// A branch of its own for each value of each reader's count, which the fuzzer's coverage sees.
template <int reader>
[[gnu::noinline]] void branch_on(std::uint8_t value) {
  static volatile int seen = 0;
  switch (value) {
    case 0: seen = seen + 1; break;
    case 1: seen = seen + 2; break;
    case 2: seen = seen + 3; break;
    case 3: seen = seen + 4; break;
    case 4: seen = seen + 5; break;
    case 5: seen = seen + 6; break;
    case 6: seen = seen + 7; break;
    case 7: seen = seen + 8; break;
    default: seen = seen + 9; break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("fuzz.grb", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  static Progress* const shared = static_cast<Progress*>(
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) std::abort();
  *shared = Progress{};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The readers' messages are not the fuzzer's business.
    std::freopen("/dev/null", "w", stderr);
    read_everything(path, *shared);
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
  // Each reader's progress on a branch of its own.
  branch_on<0>(shared->messages);
  branch_on<1>(shared->decoded);
  branch_on<2>(shared->facts);
  branch_on<3>(shared->records);
  return 0;
}
