// A stand-in decoder that carries the mark of the decoder built with quillmere, so that
// quillmere reads its dump while it is written; a copy with the mark blotted out is read after
// it ends. Started as quillmere starts the decoder (wgrib FILE -d all -text -o temp.txt), it
// does what its settings say:
//   STAND_IN_DUMP       a file copied to temp.txt (none: temp.txt is not made)
//   STAND_IN_INVENTORY  a file copied to standard output, its lines spread over the dump
//   STAND_IN_CHUNK      bytes of the dump written at a time (default 65536)
//   STAND_IN_PAUSE_US   microseconds between two writes (default 0)
//   STAND_IN_STOP_AT    bytes of the dump written before it stops (default all)
//   STAND_IN_END        how it stops: "exit N" or "signal N" (default "exit 0")
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/followed_dump.h"

[[gnu::used]] static const char* const followed_dump_mark = quillmere::kFollowedDumpMark;

namespace {

std::string setting(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : otherwise;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) std::_Exit(9);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const std::string dump_path = setting("STAND_IN_DUMP", "");
  const std::string dump = dump_path.empty() ? "" : file_text(dump_path);
  const std::string inventory = file_text(setting("STAND_IN_INVENTORY", "/dev/null"));
  const std::size_t chunk = std::max<std::size_t>(1, std::stoul(setting("STAND_IN_CHUNK", "65536")));
  const long pause = std::stol(setting("STAND_IN_PAUSE_US", "0"));
  const std::size_t stop_at = std::min<std::size_t>(dump.size(), std::stoul(setting("STAND_IN_STOP_AT", "-1")));
  std::istringstream end(setting("STAND_IN_END", "exit 0"));
  std::string how;
  int number = 0;
  end >> how >> number;

  const int out = dump_path.empty() ? -1 : ::open(argv[6], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::size_t shown = 0;  // bytes of the inventory printed
  for (std::size_t written = 0;;) {
    const std::size_t step = std::min(chunk, stop_at - written);
    if (out >= 0 && step > 0) write_all(out, dump.data() + written, step);
    written += step;
    // The inventory as far as the dump has come, in whole lines.
    const std::size_t due =
        stop_at == 0 ? inventory.size() : inventory.size() * written / std::max<std::size_t>(1, dump.size());
    std::size_t line_end = shown;
    if (due >= inventory.size()) {
      line_end = inventory.size();
    } else if (const std::size_t newline = inventory.rfind('\n', due); newline != std::string::npos) {
      line_end = std::max(shown, newline + 1);
    }
    write_all(STDOUT_FILENO, inventory.data() + shown, line_end - shown);
    shown = line_end;
    if (written >= stop_at) break;
    if (pause > 0) ::usleep(static_cast<useconds_t>(pause));
  }
  if (how == "signal") ::kill(::getpid(), number);
  if (shown < inventory.size() && how == "exit" && number == 0) {
    write_all(STDOUT_FILENO, inventory.data() + shown, inventory.size() - shown);
  }
  return how == "exit" ? number : 0;
}
