#pragma once
// r2c-look from options to picture file.

#include <cstdio>

#include "r2c_look/look_options.h"

namespace r2c_look {

// Reads the chosen grid of options.input, draws it and writes the PNG; then prints one
// line on `out`: the picture's name and size and what it shows. With options.info, prints
// the file's summary (r2c_info) on `out` instead and writes no picture. Returns 0; every
// failure throws quillmere::Error (naming the file, and the line of the r2c file where that
// applies) before anything is written. A NAME.partial file, a failed run's output, is read
// all the same, after a warning on standard error that says what it is: it may end part-way
// through a frame, which then stops the reading at that line like any other fault.
int run_look(const LookOptions& options, std::FILE* out);

}  // namespace r2c_look
