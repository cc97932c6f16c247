#include "grib/assertion_guard.h"

#include <eccodes.h>
#include <errno.h>  // program_invocation_short_name
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillmere::grib {
namespace {

// The guard's only state: ecCodes calls it with no context of the caller's. Kept in fixed
// buffers so that the guard needs no allocation, whatever state the failing call left.
char reading_file[1024];
std::atomic<std::int64_t> reading_record{0};

void on_assertion(const char* message) {
  char text[2048];
  const std::int64_t record = reading_record.load();
  const int length =
      record > 0
          ? std::snprintf(text, sizeof text,
                          "%s: %s, record %lld: the GRIB message is corrupt: ecCodes stopped on a failed internal "
                          "check (%s)\n",
                          program_invocation_short_name, reading_file, static_cast<long long>(record),
                          message != nullptr ? message : "")
          : std::snprintf(text, sizeof text,
                          "%s: %s: the GRIB message is corrupt: ecCodes stopped on a failed internal check (%s)\n",
                          program_invocation_short_name, reading_file, message != nullptr ? message : "");
  if (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, std::min<std::size_t>(std::size_t(length), sizeof text - 1));
    (void)written;
  }
  std::_Exit(1);
}

}  // namespace

void install_assertion_guard() { codes_set_codes_assertion_failed_proc(&on_assertion); }

void note_reading(std::string_view file, std::int64_t record) {
  const std::size_t n = std::min(file.size(), sizeof reading_file - 1);
  std::memcpy(reading_file, file.data(), n);
  reading_file[n] = '\0';
  reading_record.store(record);
}

}  // namespace quillmere::grib
