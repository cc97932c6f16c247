// r2c-look: draws one frame of an r2c file written by quillmere as a PNG picture.
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <variant>

#include "base/error.h"
#include "base/version.h"
#include "look_options.h"
#include "look_run.h"

int main(int argc, char** argv) {
  const auto parsed = r2c_look::parse_look_options(std::span<const char* const>(argv + 1, argv + argc));
  if (std::holds_alternative<r2c_look::UsageRequest>(parsed)) {
    std::fputs(r2c_look::usage_text().c_str(), stdout);
    return 0;
  }
  if (std::holds_alternative<r2c_look::VersionRequest>(parsed)) {
    std::printf("%s\n", quillmere::tool_version("r2c-look").c_str());
    return 0;
  }
  if (const auto* error = std::get_if<r2c_look::UsageError>(&parsed)) {
    std::fprintf(stderr, "r2c-look: %s\n%s", error->message.c_str(), r2c_look::usage_text().c_str());
    return 2;
  }
  const auto& options = std::get<r2c_look::LookOptions>(parsed);
  try {
    return r2c_look::run_look(options, stdout);
  } catch (const quillmere::Error& e) {
    report_error(e);
  } catch (const std::bad_alloc&) {
    report_error(quillmere::Error(options.input, 0, "out of memory"));
  }
  return 1;
}
