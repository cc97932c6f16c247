#pragma once
// What quillmere sets up before anything else: the standard descriptors and SIGPIPE.

#include <signal.h>

namespace quillmere::run {

// Which of descriptors 0, 1 and 2 were closed when the program started.
struct ClosedStandardDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null (read and write) on each of descriptors 0, 1 and 2 that is closed, so that
// no file the run opens later takes a standard descriptor's place: a warning written on a
// closed standard error would otherwise land in that file. Says which were closed. Throws
// Error when /dev/null cannot be opened.
ClosedStandardDescriptors open_closed_standard_descriptors();

// Sets the console aside for a quiet run: /dev/null takes descriptor 1, whose file is kept on
// the descriptor returned, for the one line a quiet run writes. Throws Error when /dev/null
// cannot be opened.
int set_console_aside();

// Ignores SIGPIPE, so that writing to a pipe whose reader has gone is a write failure that the
// run reports, not a silent death.
void ignore_broken_pipes();

// SIGPIPE at its default for as long as this lives, for a child started meanwhile (a child
// inherits an ignored signal); the disposition before is restored at the end.
class DefaultBrokenPipes {
 public:
  DefaultBrokenPipes();
  ~DefaultBrokenPipes();
  DefaultBrokenPipes(const DefaultBrokenPipes&) = delete;
  DefaultBrokenPipes& operator=(const DefaultBrokenPipes&) = delete;

 private:
  struct sigaction before_ {};
};

}  // namespace quillmere::run
