#pragma once
// Running the GRIB1 decoder that dumps the input file as text into temp.txt.

#include <functional>
#include <string>
#include <string_view>

#include "output/sink.h"

namespace quillmere::ingest {

inline constexpr const char* kDumpFile = "temp.txt";

// The input name as passed to the decoder: the argument as typed, a path or a name of any
// length, trailing blanks dropped; a name starting with '-' gets "./" before it, so it cannot
// pass for an option.
std::string decoder_input_name(std::string_view argument);

// Throws Error naming `input_name` when it is not a regular file (a folder, a FIFO, a device, a
// socket; symbolic links are followed) or cannot be opened for reading. Never waits: a FIFO is
// refused before it is opened.
void check_input(const std::string& input_name);

// The decoder command as echoed on the console: 116 columns for names up to 32 characters
// ("wgrib", the name in columns 7-38, the options right-aligned in 41-56, "temp.txt" from
// column 59); a longer name widens its column so that the whole name shows.
std::string decoder_command_text(const std::string& input_name);

// The decoder to run: "./wgrib" when the working folder holds an executable of that name, else
// the first wgrib on the PATH, else the one installed with quillmere. Throws Error when there
// is none.
std::string find_decoder();

// Removes an old temp.txt, then runs `decoder` (as find_decoder gives it) and waits for it. What the decoder
// prints on its standard output is copied unchanged, as it comes, to `console`, and each of
// its lines (without the line end) is handed to `output_line`; `started`, when given, is called
// once the decoder runs. Throws Error when the decoder cannot be started, exits non-zero or
// dies by a signal.
void run_decoder(const std::string& decoder, const std::string& input_name, output::Sink& console,
                 const std::function<void(std::string_view)>& output_line, const std::function<void()>& started = {});

}  // namespace quillmere::ingest
