/*
 * Carries an r2c-export run from parsed options to the output and a one-line summary. run_export
 * refuses an output that is the input or its partial file, opens the r2c stream, and derives
 * ExportSettings, which accept either a frame file's --step or a total's --year. CSV for points
 * goes to standard output, straight to a device or pipe, or through a staged file; NetCDF goes
 * only through a staged file. staged commits on success, discards on any exception and rethrows
 * it.
 */
#include "r2c_export/export_run.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/same_file.h"
#include "base/stream_path.h"
#include "base/version.h"
#include "output/output_target.h"
#include "output/sink.h"
#include "output/staged_file.h"
#include "r2c_export/netcdf_export.h"
#include "r2c_export/point_export.h"
#include "r2c_read/r2c_reader.h"

namespace r2c_export {
namespace {

using quillmere::Error;
using quillmere::output::Sink;
using quillmere::output::StagedFile;
using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::R2cStream;

// The year of a yearly total file: --year, else the first four characters of its name, which
// quillmere names <year>_sum_pcp.r2c.
std::int32_t total_year(const ExportOptions& options, const std::string& name) {
  if (options.year) return *options.year;
  std::int32_t year = 0;
  // At most four characters are parsed, and all four must be read: "2017_sum_pcp.r2c" gives 2017,
  // while "17_sum.r2c" and "abcd.r2c" throw.
  const char* end = name.data() + std::min<std::size_t>(4, name.size());
  const auto [ptr, ec] = std::from_chars(name.data(), end, year);
  if (name.size() < 4 || ec != std::errc() || ptr != end) {
    throw Error(options.input, 0,
                "a yearly total file does not say its year, and its name does not start with one "
                "(2017_sum_pcp.r2c): give it with --year YEAR");
  }
  return year;
}

ExportSettings settings_of(const ExportOptions& options, const R2cStream& stream) {
  ExportSettings settings;
  settings.source = std::filesystem::path(options.input).filename().string();
  settings.history = quillmere::tool_version("r2c-export") + ": " + settings.source + " exported";
  // Each file kind refuses the other kind's option with an error rather than ignoring it.
  if (stream.header().kind == FileKind::total) {
    if (options.step) {
      throw Error(options.input, 0, "a yearly total file has no frames: leave out --step, which is a frame file's");
    }
    settings.total_year = total_year(options, settings.source);
  } else {
    if (options.year) {
      throw Error(options.input, 0, "a frame file's stamps give its year: leave out --year, which is a yearly total's");
    }
    settings.step = options.step;
  }
  return settings;
}

// Runs `write` on a staged file at `name`: put in place when it returns, removed when it throws.
template <typename Write>
void staged(const std::string& name, Write write) {
  StagedFile file = StagedFile::create(name);
  try {
    write(file);
    file.commit();
  } catch (...) {
    try {
      file.discard();
    } catch (const Error&) {
      // The first failure is the one to report.
    }
    throw;
  }
}

std::string summary_line(const std::string& output, const R2cStream& stream, std::int32_t steps,
                         const ExportSummary* netcdf) {
  const auto& h = stream.header();
  std::string line = output + ": ";
  line += h.kind == FileKind::total ? std::string("yearly total")
                                    : std::to_string(steps) + (steps == 1 ? " frame" : " frames");
  line += " of " + std::to_string(h.xcount) + " x " + std::to_string(h.ycount) + " cells";
  if (netcdf != nullptr) {
    if (!netcdf->first_stamp.empty()) line += ", " + netcdf->first_stamp + " to " + netcdf->last_stamp;
    line += ", " + std::to_string(netcdf->missing) + " missing cells written as _FillValue";
  }
  return line + "\n";
}

}  // namespace

int run_export(const ExportOptions& options, std::FILE* console) {
  const std::string& output = options.output;
  // The partial name is compared as well, since the staged file is written at that name before it
  // is put in place.
  if (output != "-" && (quillmere::same_file(options.input, output) ||
                        quillmere::same_file(options.input, quillmere::output::partial_name(output)))) {
    throw Error(output, 0,
                "is the input " + options.input + " (the same file): the export would overwrite the file it reads");
  }
  // The stream is opened before settings_of because the file kind comes from its header.
  R2cStream stream(options.input);
  const ExportSettings settings = settings_of(options, stream);
  std::string line;

  if (!options.points.empty()) {
    // Points are placed on the grid before any output is opened, so a point that locate_points
    // refuses leaves no output file.
    const std::vector<PointCell> points = locate_points(stream.header(), options.input, options.points);
    std::int32_t grids = 0;
    if (output == "-") {
      // Standard output returns at once, so no summary line is printed.
      quillmere::output::OutputTarget out = quillmere::output::OutputTarget::open(output);
      write_points(stream, settings, points, out.sink());
      out.commit();
      return 0;
    }
    if (quillmere::names_a_stream(output)) {
      // A device or pipe cannot be staged and renamed, so it is opened as it is, without O_CREAT
      // or O_TRUNC, and an open failure is reported with strerror's text.
      const int fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw Error(output, 0, std::string("cannot open for writing: ") + std::strerror(errno));
      Sink out = Sink::adopt_file(fd, output);
      grids = write_points(stream, settings, points, out);
      out.close();
    } else {
      staged(output, [&](StagedFile& file) { grids = write_points(stream, settings, points, file.sink()); });
    }
    line = summary_line(output, stream, grids, nullptr);
  } else {
    if (quillmere::names_a_stream(output)) {
      throw Error(output, 0, "NetCDF is written to a file, not to a device or pipe: it is read back as it is written");
    }
    ExportSummary summary;
    staged(output, [&](StagedFile& file) { summary = write_netcdf(stream, settings, file.written(), output); });
    // Cells too wide for 8 columns are written as missing; they only bring a warning, and the
    // export still returns 0.
    if (summary.too_wide > 0) {
      quillmere::report_warning(options.input + ": " + std::to_string(summary.too_wide) +
                                " cells are written as \"********\" (too wide for 8 columns): missing in " + output);
    }
    line = summary_line(output, stream, summary.steps, &summary);
  }
  std::fwrite(line.data(), 1, line.size(), console);
  return 0;
}

}  // namespace r2c_export
