#pragma once
// One run of quillmere-accumulate: the input's records read, made into per-step amounts and
// written, and the summary line printed.

#include <string>

#include "quillmere_accumulate/accumulate_options.h"
#include "quillmere_accumulate/accumulation.h"

namespace quillmere_accumulate {

// Returns the exit status (0). Throws quillmere::Error on failure; OUT is then not written
// (what was written is in OUT.partial).
int accumulate(const Options& options);

// The summary line of a run: the layout found, the records read, the steps written, the
// steps left out and the cells set to 0.
std::string summary_line(const Options& options, const Summary& summary);

}  // namespace quillmere_accumulate
