/*
 * Each answer writes its texts unchanged and returns the exit status for main to give back: 0
 * after help or the version on standard output, 2 after a usage error on standard error.
 */
#include "base/command_requests.h"

#include <cstdio>

namespace quillmere {

int answer_help(std::string_view usage) {
  std::fwrite(usage.data(), 1, usage.size(), stdout);
  return 0;
}

int answer_version(std::string_view version) {
  std::fwrite(version.data(), 1, version.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

// The usage is written as given after the message's line, with no line end added.
int answer_usage_error(std::string_view program, std::string_view message, std::string_view usage) {
  std::fwrite(program.data(), 1, program.size(), stderr);
  std::fputs(": ", stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fwrite(usage.data(), 1, usage.size(), stderr);
  return 2;
}

}  // namespace quillmere
