#include "run/configuration.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/error.h"
#include "output/free_form_writer.h"
#include "run/number_leftovers.h"
#include "text/free_form_reader.h"
#include "text/record_source.h"

namespace quillmere::run {
namespace {

using output::write_free_form;
using text::FreeFormReader;
using text::ReadItem;
using text::ReadStatus;

const char* const kRecordNames[] = {"",           "xOrigin",    "yOrigin",   "xcount",    "ycount",       "xDelta",
                                    "yDelta",     "PROJECTION", "ELLIPSOID", "time step", "scale factor", "domain code",
                                    "kelvin code"};

std::string describe(int record) {
  return "configuration record " + std::to_string(record) + " (" + kRecordNames[record] + ")";
}

// The value of a numeric record as the shortest text that reads back as it.
std::string value_text(const ReadItem& item) {
  char text[32];
  const std::to_chars_result r = item.kind == ReadItem::Kind::integer
                                     ? std::to_chars(text, text + sizeof text, *item.integer)
                                     : std::to_chars(text, text + sizeof text, *item.real);
  return std::string(text, r.ptr);
}

// Warns when the text right after the number just read looks like more of it ("1,000").
void warn_of_leftover(const FreeFormReader& reader, int record, const ReadItem& item) {
  const std::string value = value_text(item);
  const std::optional<std::string> warning = number_leftover_warning({.file = reader.source_name(),
                                                                      .record = record,
                                                                      .name = kRecordNames[record],
                                                                      .value = value,
                                                                      .integer = item.kind == ReadItem::Kind::integer,
                                                                      .after = reader.after_value()});
  if (warning) report_warning(*warning);
}

// Reads one value of a record other than the time step; a failure ends the run.
void read_value(FreeFormReader& reader, int record, const ReadItem& item) {
  switch (reader.read(std::span<const ReadItem>(&item, 1))) {
    case ReadStatus::ok:
      if (item.kind != ReadItem::Kind::text) warn_of_leftover(reader, record, item);
      return;
    case ReadStatus::end_of_file: throw Error(reader.source_name(), 0, "end of file while reading " + describe(record));
    case ReadStatus::syntax: {
      const char* expected = item.kind == ReadItem::Kind::integer ? "an integer" : "a number";
      throw Error(reader.source_name(), reader.record_number(),
                  "syntax error reading " + describe(record) + ": '" + reader.bad_value() + "' is not " + expected);
    }
  }
}

// A cell size of 0 puts every column (or row) at one place, and the r2c grid holds no area;
// an infinite or NaN one places none. (The reader refuses "inf" and "nan" and numbers too large
// for a float; what is too small for one reads as 0, and a null or a slash leaves 0.)
void check_cell_size(const FreeFormReader& reader, int record, float delta) {
  if (std::isfinite(delta) && delta != 0.0f) return;
  throw Error(reader.source_name(), reader.record_number(),
              describe(record) + " is " + value_text(ReadItem::of(delta)) +
                  ": the cell size must be a finite, non-zero number of degrees");
}

// The configuration from records already open.
Configuration read_records(output::Sink& console, text::RecordSource& source) {
  Configuration cfg;
  const std::string& path = source.name();
  FreeFormReader reader(source);

  read_value(reader, 1, ReadItem::of(cfg.grid.xOrigin));
  write_free_form(console, {cfg.grid.xOrigin});
  read_value(reader, 2, ReadItem::of(cfg.grid.yOrigin));
  write_free_form(console, {cfg.grid.yOrigin});
  read_value(reader, 3, ReadItem::of(cfg.grid.xcount));
  write_free_form(console, {cfg.grid.xcount});
  read_value(reader, 4, ReadItem::of(cfg.grid.ycount));
  write_free_form(console, {cfg.grid.ycount});
  read_value(reader, 5, ReadItem::of(cfg.grid.xDelta));
  write_free_form(console, {cfg.grid.xDelta});
  check_cell_size(reader, 5, cfg.grid.xDelta);
  read_value(reader, 6, ReadItem::of(cfg.grid.yDelta));
  write_free_form(console, {cfg.grid.yDelta});
  check_cell_size(reader, 6, cfg.grid.yDelta);
  read_value(reader, 7, ReadItem::of(cfg.PROJECTION, 16));
  write_free_form(console, {cfg.PROJECTION});
  read_value(reader, 8, ReadItem::of(cfg.ELLIPSOID, 16));
  write_free_form(console, {cfg.ELLIPSOID});

  // The time step is the one value with a check of the run's own; its echo comes first.
  const ReadStatus step_status = reader.read(cfg.time_step);
  write_free_form(console, {cfg.time_step});
  if (step_status != ReadStatus::ok || cfg.time_step <= 0) {
    write_free_form(console, {"Time step not specified. Add as last line in hours"});
    std::string why = step_status == ReadStatus::end_of_file ? "end of file while reading "
                      : step_status == ReadStatus::syntax    ? "'" + reader.bad_value() + "' is not an integer in "
                                                             : "not a positive number of hours in ";
    throw Error(path, step_status == ReadStatus::end_of_file ? 0 : reader.record_number(), why + describe(9),
                "Program terminated @127");
  }
  warn_of_leftover(reader, 9, ReadItem::of(cfg.time_step));

  read_value(reader, 10, ReadItem::of(cfg.scale_factor));
  write_free_form(console, {cfg.scale_factor});
  read_value(reader, 11, ReadItem::of(cfg.domain_code, 2));
  write_free_form(console, {cfg.domain_code});
  read_value(reader, 12, ReadItem::of(cfg.kelvin_code, 2));
  write_free_form(console, {cfg.kelvin_code});

  // Node numbers are 32-bit, so a grid may hold at most that many cells.
  const std::int64_t cells =
      std::int64_t{cfg.grid.xcount > 0 ? cfg.grid.xcount : 0} * (cfg.grid.ycount > 0 ? cfg.grid.ycount : 0);
  if (cells > std::numeric_limits<std::int32_t>::max()) {
    throw Error(path, 0,
                "a grid of " + std::to_string(cfg.grid.xcount) + " x " + std::to_string(cfg.grid.ycount) +
                    " cells is more than a 32-bit node number can count");
  }

  write_free_form(console, {"##########################"});
  return cfg;
}

}  // namespace

Configuration read_configuration(output::Sink& console, const std::string& path) {
  // Opening for reading only: a missing file is reported, never created empty.
  auto source = [&] {
    try {
      return text::RecordSource::open(path);
    } catch (const Error&) {
      write_free_form(console, {"Error reading quillmere.cfg"});
      throw;
    }
  }();
  return read_records(console, source);
}

}  // namespace quillmere::run
