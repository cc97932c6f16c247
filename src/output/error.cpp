/*
 * Turns an Error into its one-line report, prefixing the file and record when known, and writes it
 * to standard error under the program's name.
 */
#include "output/error.h"

#include <cstdio>

namespace quillmere {

Error::Error(std::string file, std::int64_t record, const std::string& what, std::string stop_text)
    : std::runtime_error(what), file_(std::move(file)), record_(record), stop_text_(std::move(stop_text)) {}

std::string Error::report() const {
  std::string text;
  if (!file_.empty()) {
    text += file_;
    // Records of 0 or below are left out.
    if (record_ > 0) text += ", record " + std::to_string(record_);
    text += ": ";
  }
  text += what();
  return text;
}

void print_report(const Error& error) { std::fprintf(stderr, "quillmere: %s\n", error.report().c_str()); }

}  // namespace quillmere
