// quillmere: converts a year of GRIB edition 1 grids into an r2c frame file for KELVARIN.
#include <cstdio>
#include <exception>
#include <new>

#include "output/error.h"
#include "output/sink.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  quillmere::run::Invocation invocation;
  if (argc > 1) invocation.argument = argv[1];
  try {
    return quillmere::run::run_program(invocation);
  } catch (const quillmere::Error& e) {
    auto& console = quillmere::output::Sink::console();
    try {
      if (!e.stop_text().empty()) console.line(e.stop_text());
      console.flush();
    } catch (const quillmere::Error&) {
    }
    print_report(e);
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quillmere: not enough memory for the grids of this run\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmere: %s\n", e.what());
    return 1;
  }
}
