#pragma once
// Reading quillmere.cfg: twelve records, one value each, by position, each echoed on the
// console as soon as it is read; then the node coordinate tables LAT and LON are created.

#include <string>

#include "output/sink.h"
#include "run/byte_source.h"
#include "run/run_context.h"

namespace quillmere::run {

inline constexpr const char* kConfigurationFile = "quillmere.cfg";

// Reads `path` (normally quillmere.cfg in the working folder) into ctx.config, echoing
// every value on `console`, and creates ctx.LAT and ctx.LON. A missing file is not
// created. Throws Error, after the console lines the run shows for it, when the file
// cannot be opened, ends early or holds a malformed value, or when the time step is
// missing or not positive.
void read_configuration(RunContext& ctx, output::Sink& console, const std::string& path = kConfigurationFile);

// The same, from records already open (for example in memory).
void read_configuration(RunContext& ctx, output::Sink& console, RecordSource& source);

}  // namespace quillmere::run
