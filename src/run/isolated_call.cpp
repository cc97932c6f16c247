/*
 * Runs a function in a forked child and brings back the texts it returns through a pipe, so that a
 * crash or abort in the work ends only the child. The child ends each text with a NUL and writes
 * them all. The parent reads until the pipe ends, waits for the child, and splits the bytes at
 * each NUL. The result is either the list of texts or a text saying why there is none: no pipe, no
 * child, a lost wait, or the child's signal or non-zero exit status. A text that itself holds a
 * NUL comes back as two.
 */
#include "run/isolated_call.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace quillmere::run {
namespace {

// The texts cross the pipe each ended by a NUL.
constexpr char kEnd = '\0';

// The child's exit status when the work throws or its bytes cannot all be written; the parent then
// reports "ended with exit status 3".
constexpr int kWorkFailed = 3;

// Retries interrupted and partial writes. Returns false on an error or on a write of zero bytes.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The whole result is built before anything is written, so a throwing work writes nothing. _exit
// ends the forked copy without running exit handlers, static destructors or stdio flushes of
// buffers inherited from the parent.
[[noreturn]] void run_child(int fd, const std::function<std::vector<std::string>()>& work) {
  int status = 0;
  try {
    std::string bytes;
    for (const std::string& text : work()) (bytes += text) += kEnd;
    if (!write_all(fd, bytes)) status = kWorkFailed;
  } catch (...) {
    status = kWorkFailed;
  }
  ::_exit(status);
}

// Reads until end of file or an error. End of file comes only once every write end is closed,
// which is why the parent closes its own write end first.
std::string read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string ending_text(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "killed by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "ended with exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

std::variant<std::vector<std::string>, std::string> call_isolated(
    const std::function<std::vector<std::string>()>& work) {
  int fds[2];
  // O_CLOEXEC keeps the pipe from being inherited by any program either process execs.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return std::string("no child process: ") + std::strerror(error);
  }
  if (pid == 0) {
    ::close(fds[0]);
    run_child(fds[1], work);
  }
  ::close(fds[1]);
  // Reading comes before waitpid: a child writing more than the pipe holds would otherwise block
  // and never exit.
  const std::string bytes = read_all(fds[0]);
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::string("lost: ") + std::strerror(errno);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ending_text(status);
  std::vector<std::string> texts;
  std::size_t start = 0;
  // Bytes after the last NUL are not kept.
  for (std::size_t end; (end = bytes.find(kEnd, start)) != std::string::npos; start = end + 1) {
    texts.push_back(bytes.substr(start, end - start));
  }
  return texts;
}

}  // namespace quillmere::run
