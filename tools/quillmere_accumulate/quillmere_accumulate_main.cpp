// quillmere-accumulate: per-step precipitation amounts from any accumulation layout.
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "accumulate_options.h"
#include "accumulate_run.h"
#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"

int main(int argc, char** argv) {
  namespace qa = quillmere_accumulate;
  const qa::ParsedOptions parsed = qa::parse_options(std::span<const char* const>(argv + 1, argv + argc));
  if (parsed.help) return quillmere::answer_help(qa::usage_text());
  if (parsed.version) return quillmere::answer_version(quillmere::tool_version("quillmere-accumulate"));
  if (!parsed.options) return quillmere::answer_usage_error("quillmere-accumulate", parsed.error, qa::usage_text());
  try {
    return qa::accumulate(*parsed.options);
  } catch (const quillmere::Error& e) {
    quillmere::report_error(e);
  } catch (const std::bad_alloc&) {
    quillmere::report_error(quillmere::Error("", 0, "not enough memory for the grids of this file"));
  }
  return 1;
}
