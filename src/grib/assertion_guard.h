#pragma once
// ecCodes stops the process (abort, a core dump) when a corrupt message fails one of its
// internal checks. With the guard installed, such a stop is a message naming the file and the
// record being read, and exit status 1: what the program wrote is in its partial files, and
// earlier outputs stay as they were.

#include <cstdint>
#include <string_view>

namespace quillmere::grib {

// Installs the guard for the whole process (once, at the start of main).
void install_assertion_guard();

// What is being read, for the guard's message: set before each record is read or decoded. The
// text is copied; a file name longer than the guard keeps is cut.
void note_reading(std::string_view file, std::int64_t record);

}  // namespace quillmere::grib
