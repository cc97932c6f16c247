/*
 * Heads the run's r2c frame file. setup_output_file shows the frame file name and then checks the
 * year text before anything is created. Only after that does it create the staged file, show the
 * Opened record and write the configured grid's header into the file.
 */
#include "run/output_setup.h"

#include <cassert>

#include "base/fixed_text.h"
#include "output/fixed_line.h"
#include "output/free_form_writer.h"
#include "output/r2c_header.h"

namespace quillmere::run {

namespace detail {

// Only blanks, '+', '-' and digits pass, so no '/' or '.' can reach the file name. An empty text
// passes.
bool year_text_is_safe(std::string_view year_text) {
  for (const char c : year_text) {
    if (!(c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace detail

std::optional<output::StagedFile> setup_output_file(const RunNames& names, const Configuration& cfg,
                                                    const ClockText& clock, output::Sink& console) {
  // The run stops on any other key before.
  assert(!names.frame_file.empty());
  output::FixedLine().text(16, names.frame_file).write_to(console);
  // Only the first four characters of date_Key go into the frame file name. The name is already on
  // the console when this check fails.
  if (!detail::year_text_is_safe(std::string_view(names.date_Key).substr(0, 4))) return std::nullopt;

  output::StagedFile unit = output::StagedFile::create(names.frame_file);
  output::write_free_form(console, {"Opened ", padded(names.frame_file, 50)});
  const output::R2cHeader header{
      .variable = names.variable.value(), .PROJECTION = cfg.PROJECTION, .ELLIPSOID = cfg.ELLIPSOID, .grid = cfg.grid};
  output::WRITE_HEADER(header, clock, unit.sink(), console);
  return unit;
}

}  // namespace quillmere::run
