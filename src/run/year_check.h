#pragma once
// The run year, read back from the frame file name (characters 5 to 8 of entry 100 of FLN).

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::run {

// Reads an integer field of fixed width: blanks anywhere are ignored (all blanks read as 0),
// an optional sign may lead, every other character must be a digit. False on anything
// else; `value` is then left as it was.
bool read_integer_field(std::string_view field, std::int32_t& value);

// For the keys PCP and TMP: reads the year from entry 100 of FLN and echoes it; sets month,
// day and hour to 1. When the year cannot be read: shows what was expected, pauses on
// `console_input` (an empty line or the end of the input ends the pause; any other line is
// run as a shell command of the console user and the pause is shown again) and throws Error.
void check_year(RunContext& ctx, output::Sink& console, std::FILE* console_input);

}  // namespace quillmere::run
