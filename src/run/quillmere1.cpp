// quillmere: converts a year of GRIB edition 1 grids into an r2c frame file for KELVARIN.
#include <exception>
#include <new>

#include "base/error.h"
#include "output/sink.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  using quillmere::Error;
  quillmere::run::Invocation invocation;
  if (argc > 1) invocation.argument = argv[1];
  try {
    return quillmere::run::run_program(invocation);
  } catch (const Error& e) {
    auto& console = quillmere::output::Sink::console();
    try {
      if (!e.stop_text().empty()) console.line(e.stop_text());
      console.flush();
    } catch (const Error&) {
    }
    report_error(e);
  } catch (const std::bad_alloc&) {
    report_error(Error("", 0, "not enough memory for the grids of this run"));
  } catch (const std::exception& e) {
    report_error(Error("", 0, e.what()));
  }
  return 1;
}
