// The runner of the end-to-end tests: what it gives a program on standard input, and what it
// leaves the program of its own signal state.

#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quillmere::testing {
namespace {

// The SigBlk or SigIgn mask of a /proc/<pid>/status text.
unsigned long long signal_mask(const std::string& status, const std::string& key) {
  const std::size_t at = status.find(key + ":");
  if (at == std::string::npos) throw std::runtime_error("no " + key + " in\n" + status);
  return std::stoull(status.substr(at + key.size() + 1), nullptr, 16);
}

constexpr unsigned long long kSigpipeBit = 1ULL << (SIGPIPE - 1);

struct InputCase {
  const char* what;
  std::optional<std::string> input;
  bool terminal;
  std::string expected_out;
};

TEST(RunIn, ProgramsReadTheirInputAndStartWithSigpipeAtItsDefault) {
  // The shell reads two lines, then becomes a program that shows its signal state: a runner
  // that ignored or blocked SIGPIPE to spare itself would hand that on through execve.
  const std::string script = "read a; read b; echo \"[$a|$b]\"; exec grep -E '^Sig(Blk|Ign):' /proc/self/status";
  const InputCase cases[] = {
      {"closed input", std::nullopt, false, "[|]\n"},
      {"empty pipe", std::string(), false, "[|]\n"},
      {"piped lines", std::string("one\ntwo\nthree\n"), false, "[one|two]\n"},
      {"typed at a terminal", std::string("one\ntwo\n"), true, "[one|two]\n"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.input = c.input;
    options.terminal_input = c.terminal;
    options.timeout_seconds = 20;
    const ProgramResult r = run_in(".", "/bin/sh", {"-c", script}, options);
    ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    ASSERT_EQ(r.out.substr(0, c.expected_out.size()), c.expected_out) << c.what;
    const std::string status = r.out.substr(c.expected_out.size());
    EXPECT_EQ(signal_mask(status, "SigBlk") & kSigpipeBit, 0U) << c.what << "\n" << status;
    EXPECT_EQ(signal_mask(status, "SigIgn") & kSigpipeBit, 0U) << c.what << "\n" << status;
  }
}

// An input the pipe cannot hold is refused before any program starts, with the reason.
TEST(RunIn, PipedInputLargerThanThePipeIsRefused) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
  close(fds[0]);
  close(fds[1]);
  ASSERT_GT(capacity, 0);

  RunOptions fits;
  fits.input = std::string(static_cast<std::size_t>(capacity) - 1, 'x') + "\n";
  const ProgramResult r = run_in(".", "/bin/sh", {"-c", "wc -c"}, fits);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(std::stoi(r.out), capacity);

  RunOptions too_large;
  too_large.input = std::string(static_cast<std::size_t>(capacity) + 1, 'x');
  try {
    run_in(".", "/bin/sh", {"-c", "wc -c"}, too_large);
    FAIL() << "an input of " << capacity + 1 << " bytes was taken";
  } catch (const std::length_error& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(capacity + 1) + " bytes"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quillmere::testing
