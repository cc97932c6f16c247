/*
 * Builds the project's Error and prints errors and warnings on standard error, prefixed with the
 * name the program was started by. The constructor always counts the position in records, so
 * at_line and with_note set the unit afterwards.
 */
#include "base/error.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>

namespace quillmere {

Error::Error(std::string file, std::int64_t record, const std::string& what, std::string stop_text)
    : std::runtime_error(what), file_(std::move(file)), position_(record), stop_text_(std::move(stop_text)) {}

Error Error::at_line(std::string file, std::int64_t line, const std::string& what) {
  Error error(std::move(file), line, what);
  error.unit_ = Unit::line;
  return error;
}

// The unit is copied by hand, so a note keeps a line error reading ", line N".
Error Error::with_note(const std::string& note) const {
  Error noted(file_, position_, what() + note, stop_text_);
  noted.unit_ = unit_;
  return noted;
}

std::string Error::report() const {
  std::string text;
  if (!file_.empty()) {
    text += file_;
    // A position of 0 leaves only "file: what".
    if (position_ > 0) text += (unit_ == Unit::line ? ", line " : ", record ") + std::to_string(position_);
    text += ": ";
  }
  text += what();
  return text;
}

void report_error(const Error& error) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.report().c_str());
}

void report_warning(const std::string& text) {
  std::fprintf(stderr, "%s: warning: %s\n", program_invocation_short_name, text.c_str());
}

}  // namespace quillmere
