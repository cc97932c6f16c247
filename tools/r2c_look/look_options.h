#pragma once
// The command line of r2c-look.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "base/command_requests.h"

namespace r2c_look {

struct LookOptions {
  std::string input;                  // the r2c file
  std::optional<std::int32_t> frame;  // --frame N (frame files only; default 1)
  std::optional<int> cell;            // --cell PX: pixels per cell side (1..64)
  std::optional<double> top;          // --max V: top of the colour scale
  std::string output;                 // -o OUT.png; empty: the default name
  bool info = false;                  // --info: a text summary on standard output, no picture
};

using quillmere::HelpRequest;
using quillmere::UsageError;
using quillmere::VersionRequest;

using ParsedOptions = std::variant<LookOptions, HelpRequest, VersionRequest, UsageError>;

// Parses the arguments after the program name: FILE [--frame N] [--cell PX] [--max V]
// [-o OUT.png] in any order, "--name value" or "--name=value"; or FILE --info, which
// takes none of the drawing options.
ParsedOptions parse_look_options(std::span<const char* const> args);

// The usage text, ending in a line end.
std::string usage_text();

// Whether `input` names a NAME.partial file: what a run that failed, or was killed, wrote
// before it stopped, left beside the NAME it never replaced.
bool is_partial_output(const std::string& input);

// The default picture name for `input`: its file name without ".r2c" (and without the
// folder), then "_frame<N>" for a frame file when a frame is asked for, then ".png". For
// NAME.r2c.partial it is NAME.partial[_frame<N>].png, so that a picture of a failed run's
// output never takes the place of one of the committed NAME.r2c.
std::string default_output(const std::string& input, std::optional<std::int32_t> frame);

}  // namespace r2c_look
