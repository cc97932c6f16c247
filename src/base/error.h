#pragma once
// The one error type of the project's programs (quillmere, wgrib, r2c-look): what failed, in
// which file and where in it. Thrown by any step, caught in main, and reported there by
// report_error, the one way an error reaches the user.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillmere {

class Error : public std::runtime_error {
 public:
  // How a position in the file is counted: records of a text read free-form (the dump, the
  // configuration), lines of an r2c file.
  enum class Unit { record, line };

  // `file` may be empty when no file is involved; `record` is 0 when unknown.
  // `stop_text`, when not empty, is the console stop message printed on standard
  // output before the report (e.g. "Program terminated @127").
  Error(std::string file, std::int64_t record, const std::string& what, std::string stop_text = {});

  // The same, at line `line` of `file`.
  static Error at_line(std::string file, std::int64_t line, const std::string& what);

  const std::string& file() const { return file_; }
  // The record (or line) number; 0 when unknown.
  std::int64_t position() const { return position_; }
  Unit unit() const { return unit_; }
  const std::string& stop_text() const { return stop_text_; }

  // "file, record N: what", "file, line N: what", "file: what" or "what".
  std::string report() const;

  // The same error with `note` after what failed.
  Error with_note(const std::string& note) const;

 private:
  std::string file_;
  std::int64_t position_;
  Unit unit_ = Unit::record;
  std::string stop_text_;
};

// Writes "<program>: <report>" on standard error, <program> being the name the program was
// started by (as err(3) does).
void report_error(const Error& error);

// Writes "<program>: warning: <text>" on standard error: something the user should know of a
// run that goes on.
void report_warning(const std::string& text);

}  // namespace quillmere
