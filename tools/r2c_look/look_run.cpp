/*
 * Runs r2c-look once it has its options. It warns first about a partial input, in either mode.
 * With --info it prints the summary and stops. Otherwise it settles the picture's name and refuses
 * one that is the input file itself. It then reads the chosen grid, builds the colour scale, picks
 * the cell size, draws and writes the PNG, and finally prints one line describing the result.
 */
#include "r2c_look/look_run.h"

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/same_file.h"
#include "r2c_look/colour_scale.h"
#include "r2c_look/png_file.h"
#include "r2c_look/r2c_info.h"
#include "r2c_look/r2c_names.h"
#include "r2c_look/render.h"

namespace r2c_look {

int run_look(const LookOptions& options, std::FILE* out) {
  if (is_partial_output(options.input)) {
    quillmere::report_warning(options.input +
                              ": this is the partial output of a failed run: it holds what the run wrote before it "
                              "stopped, and may end part-way through a frame");
  }
  if (options.info) {
    const std::string text = r2c_info(options.input);
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
  }
  const std::string output = options.output.empty() ? default_output(options.input, options.frame) : options.output;
  // Checking before anything is read or written means the input is never overwritten, even through
  // another path to the same file.
  if (quillmere::same_file(options.input, output)) {
    throw quillmere::Error::at_line(
        output, 0, "is the input " + options.input + " (the same file): the picture would overwrite the file it shows");
  }
  const Grid grid = read_r2c(options.input, options.frame);
  const ColourScale scale = ColourScale::for_grid(grid, options.top);
  // An explicit --cell wins over the size derived from the grid's header.
  const int cell = options.cell.value_or(automatic_cell(grid.header));
  const Raster picture = render_picture(grid, std::filesystem::path(options.input).filename().string(), cell, scale);
  write_png(output, picture);

  std::string line = output + ": " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
                     " pixels, " + std::to_string(grid.header.xcount) + " x " + std::to_string(grid.header.ycount) +
                     " cells of " + std::to_string(cell) + " px, ";
  // A total file has no frame number or date, so the line says "yearly total" instead.
  line += grid.header.kind == FileKind::total ? std::string("yearly total")
                                              : "frame " + std::to_string(grid.frame) + " " + grid.date;
  line += ", scale " + value_label(scale.low()) + " to " + value_label(scale.high()) + "\n";
  // A picture on standard output leaves it to the picture.
  std::fwrite(line.data(), 1, line.size(), output == "-" ? stderr : out);
  return 0;
}

}  // namespace r2c_look
