/*
 * Chooses between an unowned standard-output sink with LF ends and a 1 MiB buffer, and a staged
 * file that commit() puts in place.
 */
#include "output/output_target.h"

#include <unistd.h>

namespace quillmere::output {

OutputTarget OutputTarget::open(const std::string& name) {
  OutputTarget target;
  if (name == "-") {
    target.standard_output_.emplace(STDOUT_FILENO, "standard output", Sink::LineEnd::lf, false, std::size_t{1} << 20);
  } else {
    target.file_.emplace(StagedFile::create(name));
  }
  return target;
}

void OutputTarget::commit() {
  if (file_) {
    file_->commit();
  } else {
    standard_output_->close();
  }
}

}  // namespace quillmere::output
