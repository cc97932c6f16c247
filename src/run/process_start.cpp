#include "run/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/error.h"

namespace quillmere::run {
namespace {

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// /dev/null on descriptor `fd`, which is closed.
void open_null_on(int fd) {
  const int opened = ::open("/dev/null", O_RDWR);
  if (opened < 0 || (opened != fd && ::dup2(opened, fd) != fd)) {
    throw Error("/dev/null", 0,
                "cannot open it in place of the closed standard descriptor " + std::to_string(fd) + ": " +
                    std::strerror(errno));
  }
  // open takes the lowest free descriptor, which is `fd` when the lower ones are open.
  if (opened != fd) ::close(opened);
}

}  // namespace

ClosedStandardDescriptors open_closed_standard_descriptors() {
  // In this order, so that each /dev/null opened takes the descriptor it is opened for.
  ClosedStandardDescriptors closed{
      .input = is_closed(STDIN_FILENO), .output = is_closed(STDOUT_FILENO), .error = is_closed(STDERR_FILENO)};
  if (closed.input) open_null_on(STDIN_FILENO);
  if (closed.output) open_null_on(STDOUT_FILENO);
  if (closed.error) open_null_on(STDERR_FILENO);
  return closed;
}

int set_console_aside() {
  const int kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (kept < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) != STDOUT_FILENO) {
    throw Error("/dev/null", 0, std::string("cannot set the console aside for a quiet run: ") + std::strerror(errno));
  }
  ::close(null);
  return kept;
}

void ignore_broken_pipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

DefaultBrokenPipes::DefaultBrokenPipes() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ::sigaction(SIGPIPE, &standard, &before_);
}

DefaultBrokenPipes::~DefaultBrokenPipes() { ::sigaction(SIGPIPE, &before_, nullptr); }

}  // namespace quillmere::run
