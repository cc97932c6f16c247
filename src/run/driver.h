#pragma once
// The run sequence of one conversion, from the opening banner to "Normal ending".

#include <cstdio>
#include <string>

#include "run/settings.h"

namespace quillmere::run {

struct Invocation {
  std::string argument;              // the command-line argument: the input file
  std::FILE* console_input = stdin;  // where the bad-year pause reads its answer
  Settings settings;                 // from the environment
};

// Runs the whole conversion in the working folder. Returns the exit status of a normal
// end (0); every failure is thrown as Error, after the console lines that go with it.
int run_program(const Invocation& invocation);

}  // namespace quillmere::run
