#include "ingest/decoder_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/fixed_text.h"
#include "output/formatters.h"

extern char** environ;

namespace quillmere::ingest {
namespace {

constexpr std::size_t kNameColumns = 32;

// The argument vector the decoder is started with (without a shell).
std::vector<std::string> decoder_arguments(const std::string& input_name) {
  return {"wgrib", input_name, "-d", "all", "-text", "-o", kDumpFile};
}

// Copies everything that comes from `fd` to `console` and hands every line (without its LF) to
// `output_line`; a last line without LF too. Returns 0 at the end of the input, else errno.
int copy_lines(int fd, output::Sink& console, const std::function<void(std::string_view)>& output_line) {
  std::vector<char> buffer(1 << 16);
  std::string pending;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    console.write(chunk);
    console.flush();
    pending.append(chunk);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      output_line(std::string_view(pending).substr(start, end - start));
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) output_line(pending);
  return 0;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The wgrib installed with quillmere: QUILLMERE_DECODER_FROM_BIN from the folder of this
// program (found through /proc/self/exe), or "" when this program cannot find itself.
std::string installed_decoder() {
  std::vector<char> self(4096);
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "";
  std::string path(self.data(), static_cast<std::size_t>(n));
  path.erase(path.rfind('/') + 1);
  // Without the "bin/../" of the relative path, so that messages show the decoder's own place.
  return std::filesystem::path(path + QUILLMERE_DECODER_FROM_BIN).lexically_normal().string();
}

Error cannot_open_input(const std::string& input_name, int error_number) {
  return Error(
      input_name, 0,
      std::string("cannot open the input file for reading: ") + std::strerror(error_number) + "; nothing was written");
}

// What a file that is neither a regular file nor a folder is, in the words of a message.
const char* special_file_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "a special file";
}

[[noreturn]] void refuse_special_input(const std::string& input_name, mode_t mode) {
  std::string what = special_file_kind(mode);
  // Through a symbolic link, the file it leads to is named too.
  std::error_code error;
  if (std::filesystem::is_symlink(input_name, error)) {
    const std::filesystem::path target = std::filesystem::canonical(input_name, error);
    if (!error) what += " (" + target.string() + ")";
  }
  throw Error(input_name, 0, "the input is " + what + ", not a GRIB file; nothing was written");
}

}  // namespace

std::string find_decoder() {
  if (is_executable_file("wgrib")) return "./wgrib";
  const char* search = std::getenv("PATH");
  std::string_view rest = search != nullptr ? search : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry is the working folder, as for a shell.
    const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/wgrib";
    if (is_executable_file(candidate)) return candidate;
  }
  const std::string installed = installed_decoder();
  if (!installed.empty() && is_executable_file(installed)) return installed;
  throw Error("wgrib", 0,
              "cannot find the decoder: no executable ./wgrib in the working folder, no wgrib on the PATH, and none "
              "installed with quillmere (" +
                  (installed.empty() ? std::string("its folder is unknown") : installed) + ")");
}

std::string decoder_input_name(std::string_view argument) {
  std::string name(trim_trailing_blanks(argument));
  if (!name.empty() && name.front() == '-') name = "./" + name;
  return name;
}

void check_input(const std::string& input_name) {
  // Looked at before it is opened: opening a FIFO waits for a writer, for ever, and a device
  // (a link to /dev/zero) would be read without end.
  struct stat info {};
  if (::stat(input_name.c_str(), &info) != 0) {
    throw cannot_open_input(input_name, errno);
  }
  if (S_ISDIR(info.st_mode)) throw Error(input_name, 0, "the input is a folder, not a GRIB file; nothing was written");
  if (!S_ISREG(info.st_mode)) refuse_special_input(input_name, info.st_mode);
  // Without waiting, should it have become a FIFO since.
  const int fd = ::open(input_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    throw cannot_open_input(input_name, errno);
  }
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) refuse_special_input(input_name, info.st_mode);
}

std::string decoder_command_text(const std::string& input_name) {
  const std::size_t name_columns = input_name.size() > kNameColumns ? input_name.size() : kNameColumns;
  std::string text = "wgrib ";
  text += padded(input_name, name_columns);
  text += "  ";
  char options[16];
  output::put_text(options, 16, "-d all -text -o");
  text.append(options, 16);
  text += "  ";
  text += padded(kDumpFile, 12);
  text.append(46, ' ');
  return text;
}

void run_decoder(const std::string& decoder, const std::string& input_name, output::Sink& console,
                 const std::function<void(std::string_view)>& output_line, const std::function<void()>& started) {
  if (::unlink(kDumpFile) != 0 && errno != ENOENT) {
    throw Error(kDumpFile, 0, std::string("cannot remove the dump of an earlier run: ") + std::strerror(errno));
  }
  const std::vector<std::string> arguments = decoder_arguments(input_name);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The decoder's standard output comes through a pipe: copied to ours as it comes, and its
  // lines handed over. Its standard error stays ours.
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw Error("wgrib", 0, std::string("cannot make a pipe for the decoder: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  // quillmere ignores SIGPIPE, and a child would inherit that: the decoder gets the default, so
  // that it ends when we stop reading its output, as it would under a shell.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  ::sigemptyset(&default_signals);
  ::sigaddset(&default_signals, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &default_signals);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  console.flush();  // the decoder's own messages follow ours on the console
  pid_t pid = 0;
  const int spawn_error = ::posix_spawn(&pid, decoder.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    throw Error(decoder, 0, std::string("cannot run the decoder: ") + std::strerror(spawn_error));
  }
  int read_error = 0;
  int status = 0;
  const auto wait_for_decoder = [&] {
    ::close(pipe_fds[0]);  // a decoder still writing gets a broken pipe, not a wait for ever
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) throw Error("wgrib", 0, std::string("cannot wait for the decoder: ") + std::strerror(errno));
    }
  };
  try {
    if (started) started();
    read_error = copy_lines(pipe_fds[0], console, output_line);
  } catch (...) {
    wait_for_decoder();
    throw;
  }
  wait_for_decoder();
  if (read_error != 0) {
    throw Error(decoder, 0, std::string("cannot read the decoder's standard output: ") + std::strerror(read_error));
  }
  if (WIFSIGNALED(status)) {
    throw Error(decoder, 0,
                "the decoder was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ") while decoding " + input_name);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    throw Error(
        decoder, 0,
        "the decoder failed with exit status " + std::to_string(WEXITSTATUS(status)) + " while decoding " + input_name);
  }
}

}  // namespace quillmere::ingest
