#pragma once
// Work done in a child process, for a library that stops or crashes the process on bad input
// (ecCodes aborts on a failed assertion over some corrupt GRIB messages): that ends the child,
// and the run goes on to say what it could not read.

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace quillmere::run {

// Runs `work` in a child process and returns the texts it returned there; or, when the child
// ended without handing them all over, how it ended ("killed by signal 6 (Aborted)"). Call it
// while the process has one thread: the child runs `work` alone, and leaves by _exit, so that
// nothing of the parent's (buffered console lines, files) is flushed or closed twice.
std::variant<std::vector<std::string>, std::string> call_isolated(
    const std::function<std::vector<std::string>()>& work);

}  // namespace quillmere::run
