#pragma once
// Naming, opening and heading the r2c frame file of the run.

#include <optional>
#include <string_view>

#include "base/local_clock.h"
#include "output/sink.h"
#include "output/staged_file.h"
#include "run/configuration.h"
#include "run/run_names.h"

namespace quillmere::run {

// Shows the frame file name of `names` (a PCP or TMP run), opens the file (written beside an
// existing one, which it replaces when the run ends well), shows the "Opened" record and writes
// the header of the configured grid, created at `clock`. Returns the open file; nothing when
// the year text could take the file out of the working folder (the year check then stops the
// run). Throws Error naming the file when it cannot be opened.
std::optional<output::StagedFile> setup_output_file(const RunNames& names, const Configuration& cfg,
                                                    const ClockText& clock, output::Sink& console);

namespace detail {

// True when the year text (argument characters 5 to 8) holds only digits, blanks and
// signs, so that it can go into a file name without leaving the working folder.
bool year_text_is_safe(std::string_view year_text);

}  // namespace detail
}  // namespace quillmere::run
