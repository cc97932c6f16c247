// r2c-look: draws one frame of an r2c file written by quillmere as a PNG picture.
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <variant>

#include "look_error.h"
#include "look_options.h"
#include "look_run.h"

int main(int argc, char** argv) {
  const auto parsed = r2c_look::parse_look_options(std::span<const char* const>(argv + 1, argv + argc));
  if (std::holds_alternative<r2c_look::UsageRequest>(parsed)) {
    std::fputs(r2c_look::usage_text().c_str(), stdout);
    return 0;
  }
  if (const auto* error = std::get_if<r2c_look::UsageError>(&parsed)) {
    std::fprintf(stderr, "r2c-look: %s\n%s", error->message.c_str(), r2c_look::usage_text().c_str());
    return 2;
  }
  try {
    return r2c_look::run_look(std::get<r2c_look::LookOptions>(parsed), stdout);
  } catch (const r2c_look::LookError& e) {
    std::fprintf(stderr, "r2c-look: %s\n", e.report().c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "r2c-look: %s: out of memory\n", std::get<r2c_look::LookOptions>(parsed).input.c_str());
  }
  return 1;
}
