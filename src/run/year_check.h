#pragma once
// The run year, read back from the frame file name (characters 5 to 8).

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "output/sink.h"
#include "run/run_names.h"

namespace quillmere::run {

// Reads the year from the frame file name of `names` (a PCP or TMP run) and echoes it; `year`
// is the frame date's year so far, echoed when the name holds none. The file's frames then
// start on 1 January at 01 h of the returned year. When the year cannot be read: shows what
// was expected, pauses when `console_input` is a terminal (an empty line or the end of the
// input ends the pause; any other line is run as a shell command of the console user and the
// pause is shown again; the pause line goes to standard error too when standard output is not
// a terminal) and throws Error. Input that is not a terminal is never read.
std::int32_t check_year(const RunNames& names, std::int32_t year, output::Sink& console, std::FILE* console_input);

namespace detail {

// Reads an integer field of fixed width: blanks anywhere are ignored (all blanks read as 0),
// an optional sign may lead, every other character must be a digit. False on anything
// else; `value` is then left as it was.
bool read_integer_field(std::string_view field, std::int32_t& value);

}  // namespace detail
}  // namespace quillmere::run
