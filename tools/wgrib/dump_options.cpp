#include "dump_options.h"

namespace wgrib {

std::optional<DumpOptions> parse_dump_options(std::span<const char* const> args) {
  // The converter always calls us with this fixed argument list; any other
  // list most likely means a different tool was expected, so refuse it
  // rather than guess.
  if (args.size() != 6) {
    return std::nullopt;
  }
  const std::string_view file = args[0];
  if (file.empty() || std::string_view(args[1]) != "-d" || std::string_view(args[2]) != "all" ||
      std::string_view(args[3]) != "-text" || std::string_view(args[4]) != "-o") {
    return std::nullopt;
  }
  const std::string_view out = args[5];
  if (out.empty()) {
    return std::nullopt;
  }
  return DumpOptions{std::string(file), std::string(out)};
}

std::string_view usage_text() noexcept {
  return "usage: wgrib FILE -d all -text -o OUT\n"
         "  Writes every GRIB edition 1 record of FILE to OUT as text: a line\n"
         "  \"Ni Nj\" (or \"points 1\" for reduced grids), then one value per line\n"
         "  in stored order, missing points as 9.999e+20. GRIB2 records are skipped.\n";
}

}  // namespace wgrib
