#include "ingest/decoder_run.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

}  // namespace

std::string decoder_input_name(std::string_view input_name_entry) {
  std::string name(trim_trailing_blanks(input_name_entry));
  if (!name.empty() && name.front() == '-') name = "./" + name;
  return name;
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

void run_decoder(const std::string& input_name, output::Sink& console) {
  if (::unlink(kDumpFile) != 0 && errno != ENOENT) {
    throw Error(kDumpFile, 0, std::string("cannot remove the dump of an earlier run: ") + std::strerror(errno));
  }
  // A decoder in the working folder comes before the one on the search path.
  struct stat info {};
  const bool local = ::stat("wgrib", &info) == 0 && S_ISREG(info.st_mode) && ::access("wgrib", X_OK) == 0;
  const char* program = local ? "./wgrib" : "wgrib";

  const std::vector<std::string> arguments = decoder_arguments(input_name);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  console.flush();  // the decoder's own messages follow ours on the console
  pid_t pid = 0;
  const int spawn_error = local ? ::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ)
                                : ::posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ);
  if (spawn_error != 0) {
    throw Error("wgrib", 0,
                std::string("cannot run the decoder (") + std::strerror(spawn_error) +
                    "): no executable ./wgrib in the working folder and no wgrib on the PATH");
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw Error("wgrib", 0, std::string("cannot wait for the decoder: ") + std::strerror(errno));
  }
  if (WIFSIGNALED(status)) {
    throw Error(program, 0,
                "the decoder was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ") while decoding " + input_name);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    throw Error(
        program, 0,
        "the decoder failed with exit status " + std::to_string(WEXITSTATUS(status)) + " while decoding " + input_name);
  }
}

}  // namespace quillmere::ingest
