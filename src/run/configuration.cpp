#include "run/configuration.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>

#include "base/error.h"
#include "base/shell_word.h"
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

// What is checked of a record's value, beyond its form, once it is read.
enum class Check {
  none,
  cell_size,  // xDelta, yDelta: a finite number, not 0
  time_step,  // present, an integer and positive, or the run stops with its own console lines
};

// One record of quillmere.cfg: its name in the messages, where its value goes (an integer, a
// real, or a text of so many characters), and its check. Every value is echoed on the console
// as one free-form item, as read; numbers are warned of when the text after them looks like
// more of them.
struct ConfigurationRecord {
  const char* name;
  ReadItem (*value)(Configuration&);
  Check check = Check::none;
};

constexpr ConfigurationRecord kRecords[] = {
    {"xOrigin", [](Configuration& c) { return ReadItem::of(c.grid.xOrigin); }},
    {"yOrigin", [](Configuration& c) { return ReadItem::of(c.grid.yOrigin); }},
    {"xcount", [](Configuration& c) { return ReadItem::of(c.grid.xcount); }},
    {"ycount", [](Configuration& c) { return ReadItem::of(c.grid.ycount); }},
    {"xDelta", [](Configuration& c) { return ReadItem::of(c.grid.xDelta); }, Check::cell_size},
    {"yDelta", [](Configuration& c) { return ReadItem::of(c.grid.yDelta); }, Check::cell_size},
    {"PROJECTION", [](Configuration& c) { return ReadItem::of(c.PROJECTION, 16); }},
    {"ELLIPSOID", [](Configuration& c) { return ReadItem::of(c.ELLIPSOID, 16); }},
    {"time step", [](Configuration& c) { return ReadItem::of(c.time_step); }, Check::time_step},
    {"scale factor", [](Configuration& c) { return ReadItem::of(c.scale_factor); }},
    {"domain code", [](Configuration& c) { return ReadItem::of(c.domain_code, 2); }},
    {"kelvin code", [](Configuration& c) { return ReadItem::of(c.kelvin_code, 2); }},
};

// Record numbers count from 1, as the file's users do.
const ConfigurationRecord& record_of(int record) { return kRecords[record - 1]; }

std::string describe(int record) {
  return "configuration record " + std::to_string(record) + " (" + record_of(record).name + ")";
}

// The value of a numeric record as the shortest text that reads back as it.
std::string value_text(const ReadItem& item) {
  char text[32];
  const std::to_chars_result r = item.kind == ReadItem::Kind::integer
                                     ? std::to_chars(text, text + sizeof text, *item.integer)
                                     : std::to_chars(text, text + sizeof text, *item.real);
  return std::string(text, r.ptr);
}

void echo(output::Sink& console, const ReadItem& item) {
  switch (item.kind) {
    case ReadItem::Kind::integer: write_free_form(console, {*item.integer}); return;
    case ReadItem::Kind::real: write_free_form(console, {*item.real}); return;
    case ReadItem::Kind::text: write_free_form(console, {*item.text}); return;
  }
}

// Warns when the text right after the number just read looks like more of it ("1,000").
void warn_of_leftover(const FreeFormReader& reader, int record, const ReadItem& item) {
  const std::string value = value_text(item);
  const std::optional<std::string> warning = number_leftover_warning({.file = reader.source_name(),
                                                                      .record = record,
                                                                      .name = record_of(record).name,
                                                                      .value = value,
                                                                      .integer = item.kind == ReadItem::Kind::integer,
                                                                      .after = reader.after_value()});
  if (warning) report_warning(*warning);
}

// A record that ended the file or did not read as its kind ends the run.
[[noreturn]] void stop_on_failed_read(const FreeFormReader& reader, int record, ReadStatus status,
                                      const ReadItem& item) {
  if (status == ReadStatus::end_of_file) {
    throw Error(reader.source_name(), 0, "end of file while reading " + describe(record));
  }
  const char* expected = item.kind == ReadItem::Kind::integer ? "an integer" : "a number";
  throw Error(reader.source_name(), reader.record_number(),
              "syntax error reading " + describe(record) + ": '" + reader.bad_value() + "' is not " + expected);
}

// The time step is the one value with a stop of the run's own: what it holds is echoed first,
// then the run's console lines.
[[noreturn]] void stop_without_time_step(output::Sink& console, const FreeFormReader& reader, int record,
                                         ReadStatus status, const ReadItem& item) {
  echo(console, item);
  write_free_form(console, {"Time step not specified. Add as last line in hours"});
  std::string why = status == ReadStatus::end_of_file ? "end of file while reading "
                    : status == ReadStatus::syntax    ? "'" + reader.bad_value() + "' is not an integer in "
                                                      : "not a positive number of hours in ";
  throw Error(reader.source_name(), status == ReadStatus::end_of_file ? 0 : reader.record_number(),
              why + describe(record), "Program terminated @127");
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

// Reads record `record` into `cfg`, warns of a number's leftover and echoes the value; a
// failure or a failed check ends the run.
void read_record(FreeFormReader& reader, output::Sink& console, int record, Configuration& cfg) {
  const ConfigurationRecord& entry = record_of(record);
  const ReadItem item = entry.value(cfg);
  const ReadStatus status = reader.read(std::span<const ReadItem>(&item, 1));
  if (entry.check == Check::time_step && (status != ReadStatus::ok || *item.integer <= 0)) {
    stop_without_time_step(console, reader, record, status, item);
  }
  if (status != ReadStatus::ok) stop_on_failed_read(reader, record, status, item);
  if (item.kind != ReadItem::Kind::text) warn_of_leftover(reader, record, item);
  echo(console, item);
  if (entry.check == Check::cell_size) check_cell_size(reader, record, *item.real);
}

// The configuration from records already open.
Configuration read_records(output::Sink& console, text::RecordSource& source) {
  Configuration cfg;
  FreeFormReader reader(source);
  for (int record = 1; record <= static_cast<int>(std::size(kRecords)); ++record) {
    read_record(reader, console, record, cfg);
  }

  // Node numbers are 32-bit, so a grid may hold at most that many cells.
  const std::int64_t cells =
      std::int64_t{cfg.grid.xcount > 0 ? cfg.grid.xcount : 0} * (cfg.grid.ycount > 0 ? cfg.grid.ycount : 0);
  if (cells > std::numeric_limits<std::int32_t>::max()) {
    throw Error(source.name(), 0,
                "a grid of " + std::to_string(cfg.grid.xcount) + " x " + std::to_string(cfg.grid.ycount) +
                    " cells is more than a 32-bit node number can count");
  }

  write_free_form(console, {"##########################"});
  return cfg;
}

}  // namespace

std::string configuration_command(const std::string& input) {
  return "`quillmere-cfg -o " + std::string(kConfigurationFile) + " " + shell_word(input) + "`";
}

std::string configuration_record_text(int record) { return describe(record); }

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
