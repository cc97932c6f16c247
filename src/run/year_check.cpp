#include "run/year_check.h"

#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "base/fixed_text.h"
#include "output/free_form_writer.h"
#include "run/process_start.h"

namespace quillmere::run {
namespace {

// Reads one line of the console; false at the end of the input.
bool read_console_line(std::FILE* input, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::fgetc(input)) != EOF && c != '\n') line += static_cast<char>(c);
  return c != EOF || !line.empty();
}

constexpr const char* kPause = "@ 390  -  hit Enter to abort";

// Shows the pause line, on standard error too when standard output goes elsewhere than the
// terminal, so that the user sees what is awaited.
void show_pause(output::Sink& console) {
  console.line(kPause);
  if (::isatty(STDOUT_FILENO) != 1) std::fprintf(stderr, "%s\n", kPause);
}

// Waits for the console user, when there is one at a terminal: input from a pipe or a file is
// never read, let alone run, and the run stops at once.
void pause_before_stop(output::Sink& console, std::FILE* input) {
  if (::isatty(::fileno(input)) != 1) {
    console.line(kPause);
    return;
  }
  std::string line;
  for (;;) {
    show_pause(console);
    if (!read_console_line(input, line)) return;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    console.flush();
    // The console user's own command, as at any shell prompt, with SIGPIPE as a shell gives
    // it (ours is ignored, and a child would inherit that).
    const DefaultBrokenPipes standard_pipes;
    (void)std::system(line.c_str());
  }
}

}  // namespace

namespace detail {

bool read_integer_field(std::string_view field, std::int32_t& value) {
  bool negative = false;
  bool sign_allowed = true;
  bool any_digit = false;
  std::int32_t result = 0;
  for (const char c : field) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && sign_allowed) {
      negative = c == '-';
      sign_allowed = false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    sign_allowed = false;
    any_digit = true;
    result = result * 10 + (c - '0');  // four columns cannot overflow
  }
  if (!sign_allowed && !any_digit) return false;  // a sign with no digits
  value = negative ? -result : result;
  return true;
}

}  // namespace detail

std::int32_t check_year(const RunNames& names, std::int32_t year, output::Sink& console, std::FILE* console_input) {
  // The run stops on any other key before.
  assert(names.variable);
  const std::string name = padded(names.frame_file, 256);
  const std::string JUNK = padded(std::string_view(name).substr(0, 4), 72);
  const bool read = detail::read_integer_field(std::string_view(name).substr(4, 4), year);
  output::write_free_form(console, {std::string_view(JUNK).substr(0, 4), year});
  if (read) return year;

  const std::int32_t month = 1;
  const std::int32_t day = 1;
  const std::int32_t hour = 1;
  output::write_free_form(console, {"Aplication = ", names.APP});
  output::write_free_form(console, {"filename = ", std::string_view(name).substr(0, 30)});
  output::write_free_form(console, {"Check is this is correct"});
  output::write_free_form(console, {"Error reading yyyymmdd  hh:", year, month, day, hour});
  pause_before_stop(console, console_input);
  throw Error("", 0,
              "the year '" + name.substr(4, 4) + "' (" + name_characters(names, 5, 8) +
                  ") is not a number; no frame was written");
}

}  // namespace quillmere::run
