#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace quillmere::testing {

ProgramResult run_ok(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
  const ProgramResult r = run_in(folder, program, args);
  [&] { ASSERT_EQ(r.exit_code, 0) << program << ": " << r.err; }();
  return r;
}

namespace {

// A file descriptor closed when the run ends, however it ends.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Both ends of a new pipe, closed on exec: a program that another thread of the test starts
// meanwhile must not hold them open.
void open_pipe(Descriptor& read_end, Descriptor& write_end) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "run_in: pipe");
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
}

// Puts all of `text` into `fd`, which has no reader yet: the caller has checked that it holds
// that much, so a short write is an error, not a wait.
void put_whole(int fd, const std::string& text, const char* where) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      throw std::length_error("run_in: the " + std::to_string(text.size()) + " bytes of standard input do not fit in " +
                              where + " before the program reads; give a test a smaller input");
    }
    if (n <= 0) throw std::system_error(errno, std::generic_category(), std::string("run_in: writing to ") + where);
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ProgramResult run_in(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  Descriptor out_read, out_write, err_read, err_write;
  open_pipe(out_read, out_write);
  open_pipe(err_read, err_write);

  std::map<std::string, std::string> environment = options.environment;
  environment.emplace("SOURCE_DATE_EPOCH", kFixedClockEpoch);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (environment.count(key) == 0) env_strings.push_back(entry);
  }
  for (const auto& [key, value] : environment) env_strings.push_back(key + "=" + value);

  // The whole standard input is in place before the program starts, and our end is written no
  // more after: a program that exits without reading it (as one whose input is no terminal
  // may) then meets no write of ours, where a write into a pipe whose reader is gone would end
  // the test program with SIGPIPE. SIGPIPE is not ignored here instead, for the programs under
  // test would inherit that disposition.
  Descriptor input;     // the read end of a piped input, the child's standard input
  Descriptor terminal;  // a terminal's master side: ours, while the child reads the slave
  std::string terminal_name;
  if (options.terminal_input) {
    terminal.reset(posix_openpt(O_RDWR | O_NOCTTY));
    if (terminal.get() < 0 || fcntl(terminal.get(), F_SETFD, FD_CLOEXEC) != 0 || grantpt(terminal.get()) != 0 ||
        unlockpt(terminal.get()) != 0) {
      throw std::runtime_error("run_in: pty");
    }
    terminal_name = ptsname(terminal.get());
    // What is typed ahead waits in the terminal's input queue, where the child reads it once it
    // opens the slave. A terminal raises no SIGPIPE: writing to the master side succeeds with
    // the slave closed, too. Not blocking: input the queue cannot take is refused, not waited on.
    if (options.input && !options.input->empty()) {
      if (fcntl(terminal.get(), F_SETFL, fcntl(terminal.get(), F_GETFL) | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "run_in: terminal");
      }
      put_whole(terminal.get(), *options.input, "the terminal's input queue");
    }
  } else if (options.input) {
    Descriptor write_end;
    open_pipe(input, write_end);
    const int capacity = fcntl(write_end.get(), F_GETPIPE_SZ);
    if (capacity < 0) throw std::system_error(errno, std::generic_category(), "run_in: F_GETPIPE_SZ");
    if (options.input->size() > static_cast<std::size_t>(capacity)) {
      throw std::length_error("run_in: a piped standard input of " + std::to_string(options.input->size()) +
                              " bytes is more than the pipe holds (" + std::to_string(capacity) +
                              " bytes); give a test a smaller input");
    }
    put_whole(write_end.get(), *options.input, "the pipe");
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "run_in: fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here to execve: the test program may have threads.
    dup2(out_write.get(), 1);
    dup2(err_write.get(), 2);
    if (terminal.get() >= 0) {
      const int slave = open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
      if (slave < 0) _exit(125);
      dup2(slave, 0);
      close(slave);
    } else if (input.get() >= 0) {
      dup2(input.get(), 0);
    } else {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      close(null);
    }
    // The other descriptors of ours are closed on exec.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  out_write.reset();
  err_write.reset();
  input.reset();

  ProgramResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  Descriptor* reads[2] = {&out_read, &err_read};
  pollfd fds[2] = {{out_read.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  bool killed = false;
  while (open_count > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    if (poll(fds, 2, killed ? 1000 : static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        reads[i]->reset();
        fds[i].fd = -1;
        --open_count;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  result.peak_memory_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

WorkFolder::WorkFolder() {
  std::string base = std::filesystem::temp_directory_path().string() + "/quillmere-test-XXXXXX";
  if (mkdtemp(base.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = base;
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WorkFolder::write(const std::string& name, const std::string& content) const {
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f << content;
  if (!f) throw std::runtime_error("cannot write " + file(name));
}

std::string WorkFolder::read(const std::string& name) const { return read_file(file(name)); }

bool WorkFolder::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string with_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace quillmere::testing
