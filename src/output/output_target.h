#pragma once
// An output named on a command line: "-" is standard output, written as it comes (a GRIB or
// PNG stream for the next program of a pipe); any other name a StagedFile, put in place whole.

#include <optional>
#include <string>

#include "output/sink.h"
#include "output/staged_file.h"

namespace quillmere::output {

class OutputTarget {
 public:
  // Opens `name` as StagedFile::create does, or standard output for "-". Throws Error naming it.
  static OutputTarget open(const std::string& name);

  Sink& sink() { return file_ ? file_->sink() : *standard_output_; }
  // Puts the file in place (StagedFile::commit), or flushes standard output. Throws Error.
  void commit();

 private:
  std::optional<StagedFile> file_;
  std::optional<Sink> standard_output_;
};

}  // namespace quillmere::output
