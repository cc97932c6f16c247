#include "output/sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"

namespace quillmere::output {
namespace {
constexpr std::size_t kFileBuffer = 1 << 20;
constexpr std::size_t kConsoleBuffer = 1 << 12;

// "NAME: write failed: No space left on device (disk full?)".
Error sink_failure(WriteStep step, const std::string& name, int err) {
  const char* what = step == WriteStep::open    ? "cannot open for writing: "
                     : step == WriteStep::write ? "write failed: "
                                                : "close failed: ";
  std::string reason = std::strerror(err);
  if (err == ENOSPC) reason += " (disk full?)";
  return Error(name, 0, what + reason);
}
}  // namespace

Sink Sink::create_file(const std::string& path) { return adopt_file(FileWriter::create(path, sink_failure), path); }

Sink Sink::adopt_file(int fd, std::string name) { return Sink(fd, std::move(name), LineEnd::crlf, true, kFileBuffer); }

Sink& Sink::console() {
  static Sink console(STDOUT_FILENO, "standard output", LineEnd::lf, false, kConsoleBuffer);
  return console;
}

Sink::Sink(int fd, std::string name, LineEnd line_end, bool owns_fd, std::size_t capacity)
    : file_(fd, std::move(name), owns_fd, capacity, sink_failure), line_end_(line_end) {}

Sink::~Sink() {
  // Only a run that is already failing leaves a file unclosed: what was laid out is written
  // as far as it goes, and the failure that stopped the run is the one reported. (The
  // console, not owned, is flushed and left open.)
  try {
    file_.close();
  } catch (const Error&) {
  }
}

void Sink::end_line() {
  if (line_end_ == LineEnd::crlf) {
    write("\r\n");
  } else {
    write("\n");
    flush();
  }
}

}  // namespace quillmere::output
