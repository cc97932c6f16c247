#pragma once
// What quillmere sets up before anything else: the standard descriptors.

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

}  // namespace quillmere::run
