#include "quillmere_cfg/configuration_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "calendar/gregorian_calendar.h"
#include "grib/data_grid.h"
#include "quillmere_cfg/scale_factor.h"
#include "records/field_names.h"
#include "records/layout_survey.h"

namespace quillmere_cfg {
namespace {

namespace records = quillmere::records;
using quillmere::calendar::date_time_text;
using quillmere::calendar::year_of;

// The shortest text that reads back as `value`.
std::string number(double value) {
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// "value" padded to a column, then the comment.
std::string record(const std::string& value, const std::string& comment) {
  std::string line = value;
  line.resize(std::max<std::size_t>(line.size() + 2, 12), ' ');
  return line + comment + "\n";
}

// A text value as the configuration reader takes it: quoted when it holds a blank, comma, slash
// or quote (a quote doubled inside).
std::string text_value(const std::string& value) {
  if (!value.empty() && value.find_first_of(" ,/'\"\t") == std::string::npos) return value;
  std::string quoted = "'";
  for (const char c : value) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

std::string degrees(double value) { return number(value) + (value == 1 ? " degree" : " degrees"); }

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

struct TimeStep {
  long hours = 0;
  std::string comment;
};

// The time step: given; else the length of the periods the records hold, when one follows
// another (otherwise the spacing of their starts, which the survey then finds wanting); else the
// hours between the first two records.
std::variant<TimeStep, Refusal> time_step(const GribFacts& f, const Settings& settings) {
  if (settings.time_step) return TimeStep{*settings.time_step, "time step in hours (--time-step)"};
  const std::string look = "look at them with `grib_ls -p dataDate,dataTime,stepType,stepRange " + f.file + "`";
  if (!f.times.empty() && f.times.front().range.holds == records::Holds::period) {
    const records::RecordTime& first = f.times.front();
    std::int64_t seconds = first.length();
    if (f.times.size() > 1 && f.times[1].start() != first.start()) seconds = f.times[1].start() - first.start();
    if (seconds <= 0 || seconds % kHour != 0) {
      return Refusal{"records 1 and 2 hold " + records::time_range_words(first.range) + " and " +
                     (f.times.size() > 1 ? records::time_range_words(f.times[1].range) : std::string("nothing")) +
                     ", from " + date_time_text(first.start()) +
                     (f.times.size() > 1 ? " and " + date_time_text(f.times[1].start()) : std::string()) +
                     ": no time step of whole hours; " + look + ", or give --time-step"};
    }
    return TimeStep{static_cast<long>(seconds / kHour),
                    "time step in hours: records hold " + records::duration_text(first.length()) + " each (" +
                        records::time_range_words(first.range) + "), record 1 from " + date_time_text(first.start())};
  }
  if (f.records < 2) {
    return Refusal{"the file holds one record: the time step cannot be read from it; give --time-step HOURS"};
  }
  if (!f.first_time || !f.second_time) {
    return Refusal{"record " + std::string(f.first_time ? "2" : "1") +
                   " has no single validity time (a climatology, or a time unit of months): the time step cannot "
                   "be read from it; " +
                   look + ", or give --time-step"};
  }
  // Validity times: the instant, or the end of the period held.
  const std::int64_t first = f.first_time->end();
  const std::int64_t second = f.second_time->end();
  const std::string valid = "valid at " + date_time_text(first) + " and " + date_time_text(second);
  if (second <= first || (second - first) % kHour != 0) {
    return Refusal{"the first two records are " + valid + ", not a whole number of hours apart: " + look +
                   ", or give --time-step"};
  }
  return TimeStep{static_cast<long>((second - first) / kHour), "time step in hours: records 1 and 2 are " + valid};
}

// Why the first message, or its grid, cannot become an r2c grid as it is: not GRIB1, not a
// regular latitude/longitude grid, columns east to west, or no counts and increments.
std::optional<Refusal> grid_refusal(const GribFacts& f) {
  const std::string& in = f.file;
  if (f.edition != 1) {
    return Refusal{"the first message is GRIB edition " + std::to_string(f.edition) +
                   ", and quillmere converts GRIB1: `grib_set -s edition=1 " + in + " OUT`"};
  }
  const std::string& type = f.grid_type;
  if (type.starts_with("reduced")) {
    return Refusal{"the grid is reduced (" + type +
                   "): its rows hold different numbers of points; make it regular, e.g. `cdo remapbil,r360x181 " + in +
                   " OUT`"};
  }
  if (type == "regular_gg") {
    return Refusal{
        "the grid is Gaussian (regular_gg): its latitudes are not evenly spaced; regrid it, e.g. `cdo "
        "remapbil,r360x181 " +
        in + " OUT`"};
  }
  if (type == "rotated_ll" || type.starts_with("rotated")) {
    return Refusal{"the grid is rotated (" + type +
                   "): regrid it to a regular latitude/longitude grid, e.g. `cdo "
                   "remapbil,r360x181 " +
                   in + " OUT` or `cdo remapcon,basin.grid " + in + " OUT`"};
  }
  if (type != "regular_ll") {
    return Refusal{"the grid is projected (" + type +
                   "): regrid it to a regular latitude/longitude grid, e.g. `cdo "
                   "remapcon,basin.grid " +
                   in + " OUT` with a grid description of the basin"};
  }
  if (f.i_scans_negatively) {
    return Refusal{"the columns run east to west (iScansNegatively=1): `cdo invertlon " + in + " OUT` turns them"};
  }
  if (f.ni < 1 || f.nj < 1 || f.i_increment <= 0 || (f.nj > 1 && f.j_increment <= 0)) {
    return Refusal{"the grid's counts or increments are missing (Ni " + std::to_string(f.ni) + ", Nj " +
                   std::to_string(f.nj) + "): regrid it, e.g. `cdo remapbil,r360x181 " + in + " OUT`"};
  }
  return std::nullopt;
}

// What the user should know of the records with steps of `step_hours`, or why they do not
// hold one step each: what they hold, against frames of that step from 00:00 on 1 January of
// the year record 1 counts to.
std::variant<std::vector<std::string>, Refusal> survey_warnings(const GribFacts& f, long step_hours) {
  std::vector<std::string> warnings;
  if (f.times.empty()) return warnings;
  // The year whose frames the records are for: that of record 1's end, so that the hour ending
  // at 1 January 00:00 (the first record of an ERA5 year) counts to the year it begins.
  const std::int32_t year = year_of(f.times.front().end());
  records::LayoutSurvey survey({.year = year,
                                .origin = std::int64_t{quillmere::calendar::JULIAN(year, 1, 1)} * kDay,
                                .step = step_hours * kHour},
                               records::variable_of_field(f.short_name) == quillmere::Variable::precipitation);
  for (const records::RecordTime& time : f.times) survey.add(time);
  if (const std::optional<records::SurveyFinding> problem = survey.problem(f.file)) return Refusal{problem->text};
  if (const std::optional<std::string> warning = survey.warning()) warnings.push_back(*warning);
  return warnings;
}

// Where a cell size comes from: the increment, when the grid's first and last points give it
// too; else those points, which GRIB1 keeps as exactly as the increment but spread over the grid.
std::string cell_comment(const char* name, const char* increment_key, double cell, double increment, const char* points,
                         long count) {
  const std::string comment = std::string(name) + ": ";
  if (cell == increment || count < 2) return comment + increment_key + " in degrees";
  return comment + "from the first and last " + points + " over " + std::to_string(count - 1) + " cells (" +
         increment_key + " reads " + number(increment) + ", rounded to a thousandth of a degree)";
}

// The twelve records, each value with where it came from.
std::string records_text(const GribFacts& f, const Settings& settings, const TimeStep& step, const ScaleFactor& scale) {
  // r2c grids start at the corner of their first cell: the south-west one, rows going north.
  const grib::DataGrid g = grib::data_grid(f);
  const std::string dx_text = degrees(g.x_cell);
  const std::string dy_text = degrees(g.y_cell);
  const double j_increment = f.nj > 1 ? f.j_increment : g.x_cell;

  std::string text;
  text += record(number(g.west_edge), "xOrigin: west edge of the first column (its centre at longitude " +
                                          number(g.west_centre) + " minus half of " + dx_text + ")");
  text += record(number(g.south_edge), "yOrigin: south edge of the southernmost row (its centre at latitude " +
                                           number(g.south_centre) + " minus half of " + dy_text + ")");
  text += record(std::to_string(f.ni), "xcount: Ni, columns west to east");
  text += record(std::to_string(f.nj),
                 "ycount: Nj, rows from latitude " + number(g.south_centre) + " to " + number(g.north_centre));
  text += record(number(g.x_cell),
                 cell_comment("xDelta", "iDirectionIncrement", g.x_cell, f.i_increment, "longitudes", f.ni));
  text +=
      record(number(g.y_cell), cell_comment("yDelta", "jDirectionIncrement", g.y_cell, j_increment, "latitudes", f.nj));
  text += record(text_value(settings.projection), "projection (--projection)");
  text += record(text_value(settings.ellipsoid), "ellipsoid (--ellipsoid)");
  text += record(std::to_string(step.hours), step.comment);
  text += record(scale.value, scale.comment);
  text += f.j_scans_positively
              ? record("SN", "domain code: the rows run south to north in the file, as r2c's do (not NW)")
              : record("NW", "domain code: the rows run north to south in the file: written last row first");
  text += f.units == "K" ? record("dK", "kelvin code: " + f.short_name + " in K, converted to degrees C")
                         : record("--", "kelvin code: " + f.short_name + " in " + f.units + ", not kelvin (not dK)");
  return text;
}

}  // namespace

std::variant<Configuration, Refusal> configuration_text(const GribFacts& f, const Settings& settings) {
  if (std::optional<Refusal> refusal = grid_refusal(f)) return *refusal;
  const std::variant<TimeStep, Refusal> found = time_step(f, settings);
  if (const auto* refusal = std::get_if<Refusal>(&found)) return *refusal;
  const TimeStep& step = std::get<TimeStep>(found);
  std::variant<std::vector<std::string>, Refusal> warnings = survey_warnings(f, step.hours);
  if (auto* refusal = std::get_if<Refusal>(&warnings)) return std::move(*refusal);
  return Configuration{records_text(f, settings, step, scale_factor(f.units, f.short_name, step.hours)),
                       std::move(std::get<std::vector<std::string>>(warnings))};
}

}  // namespace quillmere_cfg
