#include "quillmere_cfg/configuration_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "base/number_text.h"
#include "base/variable.h"
#include "calendar/gregorian_calendar.h"
#include "grib/data_grid.h"
#include "grib/field_units.h"
#include "grib/record_values.h"
#include "quillmere_cfg/scale_factor.h"
#include "records/field_names.h"
#include "records/layout_survey.h"

namespace quillmere_cfg {
namespace {

namespace records = quillmere::records;
using quillmere::shortest_text;
using quillmere::calendar::date_time_text;
using quillmere::calendar::year_of;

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

// The whole fraction of a degree that `value` is, where its decimal is long (1/12 for
// 0.08333333333333333).
std::optional<long> fraction_of_degree(double value) {
  if (!(value > 0 && value < 1) || shortest_text(value).size() <= 8) return std::nullopt;
  const double k = std::round(1.0 / value);
  if (k < 2 || k > 120 || 1.0 / k != value) return std::nullopt;
  return static_cast<long>(k);
}

std::string degrees(double value) {
  if (const std::optional<long> k = fraction_of_degree(value)) return "1/" + std::to_string(*k) + " degree";
  return shortest_text(value) + (value == 1 ? " degree" : " degrees");
}

// A corner and where it comes from: `centre` of the first row or column less half a cell.
std::pair<double, std::string> corner(double edge, double centre, double cell) {
  const double simplest = grib::simplest_edge(edge);
  const bool rounded = std::fabs(simplest - edge) > 1e-9;
  return {simplest, shortest_text(centre) + (rounded ? ", rounded to a thousandth of a degree," : "") +
                        " minus half of " + degrees(cell)};
}

constexpr std::int64_t kHour = 3600;

// The step of the forcing most runs want, and the workflow's: what accumulations since a start
// are de-accumulated into unless --time-step says otherwise.
constexpr long kForcingHours = 6;

// Whether some record continues the accumulation of the one before it (the same start, a later
// end): the records are accumulated since a start (a forecast's, or 00 UTC's).
bool since_a_start(const std::vector<records::RecordTime>& times) {
  for (std::size_t k = 1; k < times.size(); ++k) {
    const records::RecordTime& a = times[k - 1];
    const records::RecordTime& b = times[k];
    if (a.range.kind == "accum" && b.range.kind == "accum" && a.start() == b.start() && b.end() > a.end()) return true;
  }
  return false;
}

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
  if (since_a_start(f.times)) {
    // Their periods are no frame's step; the frames the user wants are, and de-accumulating
    // makes any step the periods' ends divide: the usual 6-hour forcing.
    return TimeStep{kForcingHours,
                    "time step in hours: 6-hour forcing (records are accumulated since a start; "
                    "give --time-step for another)"};
  }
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
// the year record 1 counts to (of `precipitation`, rain held as instants is told).
std::variant<std::vector<std::string>, Refusal> survey_warnings(const GribFacts& f, long step_hours,
                                                                bool precipitation) {
  std::vector<std::string> warnings;
  if (f.times.empty()) return warnings;
  // The year whose frames the records are for: that of record 1's end, so that the hour ending
  // at 1 January 00:00 (the first record of an ERA5 year) counts to the year it begins.
  const std::int32_t year = year_of(f.times.front().end());
  records::LayoutSurvey survey(
      {.year = year, .origin = quillmere::calendar::year_start_seconds(year), .step = step_hours * kHour},
      precipitation);
  for (const records::RecordTime& time : f.times) survey.add(time);
  if (const std::optional<records::SurveyFinding> problem = survey.problem(f.file)) return Refusal{problem->text};
  if (const std::optional<std::string> warning = survey.warning()) warnings.push_back(*warning);
  return warnings;
}

// Where a cell size comes from: the increment, when the grid's first and last points give it
// too; else those points, which GRIB1 keeps as exactly as the increment but spread over the grid.
std::string cell_comment(const char* name, const char* increment_key, double cell, double increment, const char* points,
                         long count) {
  std::string comment = std::string(name) + ": ";
  if (fraction_of_degree(cell)) comment += degrees(cell) + ", ";
  if (cell == increment || count < 2) return comment + increment_key + " in degrees";
  return comment + "from the first and last " + points + " over " + std::to_string(count - 1) + " cells (" +
         increment_key + " reads " + shortest_text(increment) + ", rounded to a thousandth of a degree)";
}

// The field in messages: ecCodes' short name, or the parameter as coded where ecCodes does not
// know it.
std::string field_name(const GribFacts& f) {
  if (!f.short_name.empty() && f.short_name != "unknown") return f.short_name;
  return "parameter " + std::to_string(f.parameter) + " of table " + std::to_string(f.table) + " (centre " +
         std::to_string(f.centre) + ")";
}

// Which variable the field is, and how that is known.
struct FieldVariable {
  std::optional<quillmere::Variable> variable;
  std::string how;  // "temperature by the file name (tmp)"
};

// The field's own name, when it is one of the common products' (2t, tp, prate...); else the key
// quillmere itself reads in the file name, which a run needs anyway.
FieldVariable field_variable(const GribFacts& f) {
  if (const std::optional<quillmere::Variable> v = records::variable_of_field(f.short_name)) {
    return {v, std::string(quillmere::variable_name(*v)) + " by its name"};
  }
  if (const std::optional<quillmere::Variable> v = quillmere::variable_of_file_name(f.file)) {
    return {v, std::string(quillmere::variable_name(*v)) + " by the file name (" +
                   std::string(quillmere::file_key(*v)) + ")"};
  }
  return {};
}

// Why the variable must be known and is not: a field of unknown unit, which could be either.
std::optional<Refusal> variable_refusal(const GribFacts& f, const FieldVariable& v) {
  if (v.variable || !grib::is_unknown(f.units)) return std::nullopt;
  const std::string year = f.first_time ? std::to_string(year_of(f.first_time->start())) : std::string("YYYY");
  return Refusal{"record 1 holds " + field_in_units(field_name(f), f.units) +
                 ", and neither its name nor the file name says whether it is temperature or precipitation: name "
                 "the file as quillmere reads it, with tmp or pcp in characters 10 to 12 (glb_" +
                 year + "_tmp.grb, glb_" + year + "_pcp.grb), and run quillmere-cfg on that name"};
}

// Precipitation of a unit whose millimetres are not known, and no factor given: a factor guessed
// wrong is off by a thousand, or by the seconds of a step, in every frame and in the yearly total.
std::optional<Refusal> scale_refusal(const GribFacts& f, const FieldVariable& v, const Settings& settings,
                                     long step_hours) {
  if (settings.scale || v.variable != quillmere::Variable::precipitation) return std::nullopt;
  if (grib::millimetre_factor(grib::precipitation_unit(f.units), step_hours)) return std::nullopt;
  const std::string& in = f.file;
  return Refusal{"record 1 holds " + field_in_units(field_name(f), f.units) + ", " + v.how +
                 ": the scale factor that makes it mm per frame cannot be told from " +
                 (grib::is_unknown(f.units) ? "an unknown unit" : "that unit") + " (1000 for metres, 1 for kg m-2, " +
                 std::to_string(step_hours * 3600) +
                 " for a rate per second); give the product's parameter, `cdo setparam,228.128 " + in +
                 " OUT` for metres as ECMWF's tp or `cdo setparam,61.2 " + in +
                 " OUT` for kg m-2 as NCEP's APCP, or the factor with --scale N"};
}

std::string percent(std::int64_t part, std::int64_t whole) { return std::to_string(part * 100 / whole) + "%"; }

// Record 12: dK for kelvin, as the unit says; for a temperature whose unit says neither kelvin
// nor degrees C, as record 1's values say, by quillmere's own test of its first frame (more than
// half above 150, each times the scale factor), so that the run agrees with its configuration.
std::variant<std::string, Refusal> kelvin_record(const GribFacts& f, const FieldVariable& v, const ScaleFactor& scale,
                                                 const FirstValues& first_values) {
  const std::string field = field_in_units(field_name(f), f.units);
  if (grib::is_kelvin(f.units)) return record("dK", "kelvin code: " + field + ", converted to degrees C");
  if (v.variable != quillmere::Variable::temperature || grib::is_celsius(f.units)) {
    return record("--", "kelvin code: " + field + ", not kelvin (not dK)");
  }
  const grib::ValueShares shares = grib::value_shares(first_values(), scale.factor);
  if (shares.values == 0) {
    return Refusal{"record 1 holds " + field + ", " + v.how +
                   ", and no value (every point is missing) to tell kelvin from degrees C by"};
  }
  std::string seen =
      percent(shares.above_150, shares.values) + " of record 1's " + std::to_string(shares.values) + " values";
  if (shares.missing > 0) seen += " (its " + std::to_string(shares.missing) + " missing points left out)";
  seen += " above 150";
  const std::string comment = "kelvin code: " + field + ", " + v.how + ": " + seen;
  return grib::look_like_kelvin(shares) ? record("dK", comment + ": kelvin, converted to degrees C")
                                        : record("--", comment + ", not more than half: not kelvin (not dK)");
}

// The twelve records, each value with where it came from.
std::string records_text(const GribFacts& f, const Settings& settings, const TimeStep& step, const ScaleFactor& scale,
                         const std::string& kelvin) {
  // r2c grids start at the corner of their first cell: the south-west one, rows going north.
  const grib::DataGrid g = grib::data_grid(f);
  const double j_increment = f.nj > 1 ? f.j_increment : g.x_cell;
  const auto [x_origin, x_from] = corner(g.west_edge, g.west_centre, g.x_cell);
  const auto [y_origin, y_from] = corner(g.south_edge, g.south_centre, g.y_cell);

  std::string text;
  text += record(shortest_text(x_origin),
                 "xOrigin: west edge of the first column (its centre at longitude " + x_from + ")");
  text += record(shortest_text(y_origin),
                 "yOrigin: south edge of the southernmost row (its centre at latitude " + y_from + ")");
  text += record(std::to_string(f.ni), "xcount: Ni, columns west to east");
  text += record(std::to_string(f.nj), "ycount: Nj, rows from latitude " + shortest_text(g.south_centre) + " to " +
                                           shortest_text(g.north_centre));
  text += record(shortest_text(g.x_cell),
                 cell_comment("xDelta", "iDirectionIncrement", g.x_cell, f.i_increment, "longitudes", f.ni));
  text += record(shortest_text(g.y_cell),
                 cell_comment("yDelta", "jDirectionIncrement", g.y_cell, j_increment, "latitudes", f.nj));
  text += record(text_value(settings.projection), "projection (--projection)");
  text += record(text_value(settings.ellipsoid), "ellipsoid (--ellipsoid)");
  text += record(std::to_string(step.hours), step.comment);
  text += record(scale.value, scale.comment);
  text += f.j_scans_positively
              ? record("SN", "domain code: the rows run south to north in the file, as r2c's do (not NW)")
              : record("NW", "domain code: the rows run north to south in the file: written last row first");
  return text + kelvin;
}

}  // namespace

std::variant<Configuration, Refusal> configuration_text(const GribFacts& f, const Settings& settings,
                                                        const FirstValues& first_values) {
  if (std::optional<Refusal> refusal = grid_refusal(f)) return *refusal;
  const std::variant<TimeStep, Refusal> found = time_step(f, settings);
  if (const auto* refusal = std::get_if<Refusal>(&found)) return *refusal;
  const TimeStep& step = std::get<TimeStep>(found);
  const FieldVariable variable = field_variable(f);
  std::variant<std::vector<std::string>, Refusal> warnings =
      survey_warnings(f, step.hours, variable.variable == quillmere::Variable::precipitation);
  if (auto* refusal = std::get_if<Refusal>(&warnings)) return std::move(*refusal);
  if (std::optional<Refusal> refusal = variable_refusal(f, variable)) return *refusal;
  if (std::optional<Refusal> refusal = scale_refusal(f, variable, settings, step.hours)) return *refusal;
  const ScaleFactor scale = scale_factor(f.units, field_name(f), step.hours, settings.scale);
  std::variant<std::string, Refusal> kelvin = kelvin_record(f, variable, scale, first_values);
  if (auto* refusal = std::get_if<Refusal>(&kelvin)) return std::move(*refusal);
  return Configuration{records_text(f, settings, step, scale, std::get<std::string>(kelvin)),
                       std::move(std::get<std::vector<std::string>>(warnings))};
}

}  // namespace quillmere_cfg
