#pragma once
// Naming, opening and heading the r2c frame file of the run.

#include <optional>

#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::run {

// True when the year text (argument characters 5 to 8) holds only digits, blanks and
// signs, so that it can go into a file name without leaving the working folder.
bool year_text_is_safe(std::string_view year_text);

// For the keys PCP and TMP: names the frame file "glb_<year text>_pcp.r2c" (or _tmp) in
// entry 100 of FLN, shows the name, opens the file (an existing one is replaced), shows the
// "Opened" record and writes the header. Returns the open file; nothing when the key is
// neither or the year text is unsafe (the year check then stops the run). Throws Error
// naming the file when it cannot be opened.
std::optional<output::Sink> setup_output_file(RunContext& ctx, output::Sink& console);

}  // namespace quillmere::run
