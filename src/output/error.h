#pragma once
// The one error type of the program: what failed, in which file and at which record.
// Thrown by any step, caught in main, which reports it and exits non-zero.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillmere {

class Error : public std::runtime_error {
 public:
  // `file` may be empty when no file is involved; `record` is 0 when unknown.
  // `stop_text`, when not empty, is the console stop message printed on standard
  // output before the report (e.g. "Program terminated @127").
  Error(std::string file, std::int64_t record, const std::string& what, std::string stop_text = {});

  const std::string& file() const { return file_; }
  std::int64_t record() const { return record_; }
  const std::string& stop_text() const { return stop_text_; }

  // "file, record N: what", "file: what" or "what".
  std::string report() const;

 private:
  std::string file_;
  std::int64_t record_;
  std::string stop_text_;
};

// Writes "quillmere: " and the report on standard error.
void print_report(const Error& error);

}  // namespace quillmere
