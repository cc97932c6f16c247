/*
 * Checks quillmere.cfg against the input it is meant for: the facts ecCodes reads from the first
 * GRIB record, and the temperatures of frame 1. check_against_data compares the grid (counts, cell
 * sizes, corner, row order) and the units (kelvin code or scale factor), keeping at most one
 * contradiction per record and giving them in record order. check_configuration runs that reading
 * in an isolated call, gets its results back as texts tagged by their first character, then warns
 * or throws as the record-check mode says. kelvin_code_stop turns frame 1's value counts into the
 * error that stops a temperature run.
 */
#include "run/data_check.h"

#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <variant>

#include "base/number_text.h"
#include "grib/data_grid.h"
#include "grib/field_units.h"
#include "records/field_names.h"
#include "run/isolated_call.h"

namespace quillmere::run {
namespace {

// The records of quillmere.cfg that the data can contradict.
constexpr int kXOrigin = 1;
constexpr int kYOrigin = 2;
constexpr int kXCount = 3;
constexpr int kYCount = 4;
constexpr int kXDelta = 5;
constexpr int kYDelta = 6;
// Records 7 to 9 are never contradicted here, so they have no constant.
constexpr int kScaleFactor = 10;
constexpr int kDomainCode = 11;
constexpr int kKelvinCode = 12;

// The singular is chosen only for exactly 1: 1 gives "1 degree" and 0.25 gives "0.25 degrees".
std::string degrees(double value) { return shortest_text(value) + (value == 1 ? " degree" : " degrees"); }

std::string quoted(const std::string& code) { return "'" + code + "'"; }

// How far the float read from a record may be from the number written there: a unit in its
// last place.
double float_precision(float value) {
  const float magnitude = std::fabs(value);
  // Taken on the magnitude, so a negative value gets the same gap as a positive one. For 0.25f the
  // next float up is 0.25 + 2^-25, so the allowance is about 3e-8.
  return static_cast<double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity())) - magnitude;
}

// Whether the configured `value` is `data` within `tolerance` and the float's own precision;
// longitudes compare modulo 360.
bool fits(float value, double data, double tolerance, bool longitude = false) {
  double difference = static_cast<double>(value) - data;
  // Only the origin check passes true. Per the comment above, a difference of a whole turn counts
  // as none, so xOrigin -180 can match a west edge of 180.
  if (longitude) difference = grib::centred_longitude(difference);
  return std::fabs(difference) <= tolerance + float_precision(value);
}

// The contradictions found so far, by record number.
using Findings = std::map<int, std::string>;

void contradict(Findings& findings, int record, const std::string& value, const std::string& data) {
  // Assigning into the map means a later contradiction of the same record replaces the earlier
  // one. The map's order is what later puts the messages in record order.
  findings[record] = configuration_record_text(record) + " is " + value + ", but " + data;
}

// One axis of the grid, as the data gives it.
struct Axis {
  long count = 0;
  double cell = 0;
  double tolerance = 0;
  bool cell_known = false;  // from two points or more, or from the increment of one
};

// Where a cell size comes from, for the message.
std::string cell_origin(const Axis& axis, const char* points, const char* increment_key) {
  // With one point the cell size can only come from the increment key. Three points give "from its
  // first and last longitudes, 2 cells apart".
  if (axis.count < 2) return std::string("its ") + increment_key;
  const long cells = axis.count - 1;
  return "from its first and last " + std::string(points) + ", " + std::to_string(cells) +
         (cells == 1 ? " cell apart" : " cells apart");
}

void check_grid(const grib::GribFacts& f, const Configuration& cfg, Findings& findings) {
  const output::R2cGrid& grid = cfg.grid;
  // Counts are compared exactly, with no tolerance.
  if (grid.xcount != f.ni) {
    contradict(findings, kXCount, std::to_string(grid.xcount),
               "the data has " + std::to_string(f.ni) + " columns (Ni)");
  }
  if (grid.ycount != f.nj) {
    contradict(findings, kYCount, std::to_string(grid.ycount), "the data has " + std::to_string(f.nj) + " rows (Nj)");
  }

  const grib::DataGrid data = grib::data_grid(f);
  // A single column with no positive increment gives no cell size, so xDelta goes unchecked on
  // that axis.
  const Axis x{f.ni, data.x_cell, data.x_cell_tolerance, f.ni >= 2 || f.i_increment > 0};
  const Axis y{f.nj, data.y_cell, data.y_cell_tolerance, f.nj >= 2 || f.j_increment > 0};
  // Columns run west to east from xOrigin, the west edge. Rows run north from yOrigin, the south
  // edge; a negative yDelta has them run south from yOrigin, the north edge.
  const bool southward = grid.yDelta < 0;
  if (x.cell_known && !fits(grid.xDelta, x.cell, x.tolerance)) {
    contradict(findings, kXDelta, shortest_text(grid.xDelta),
               "the data's columns run west to east, " + degrees(x.cell) + " apart (" +
                   cell_origin(x, "longitudes", "iDirectionIncrement") + ")");
  }
  // The sign of yDelta gives the row direction, so only its size is compared with the data's
  // spacing.
  if (y.cell_known && !fits(std::fabs(grid.yDelta), y.cell, y.tolerance)) {
    contradict(findings, kYDelta, shortest_text(grid.yDelta),
               "the data's rows are " + degrees(y.cell) + " apart (" +
                   cell_origin(y, "latitudes", "jDirectionIncrement") + ")");
  }

  // The corner is half a cell from the first centres: of the data's cell where the data gives
  // one, else of the configured one.
  const double x_cell = x.cell_known ? x.cell : std::fabs(grid.xDelta);
  // Where the data gives no cell size, the configured one places the edge, so the origin is still
  // checked.
  const double y_cell = y.cell_known ? y.cell : std::fabs(grid.yDelta);
  const double west_edge = data.west_centre - x_cell / 2;
  // For example, with a first centre of 0.125 and a 0.25 cell the west edge is 0. Going southward
  // from a north centre of 59.875, the edge is 60.
  const double row_edge = southward ? data.north_centre + y_cell / 2 : data.south_centre - y_cell / 2;
  // The tolerance comes from data_grid, not from the cell check.
  if (!fits(grid.xOrigin, west_edge, data.edge_tolerance, true)) {
    contradict(findings, kXOrigin, shortest_text(grid.xOrigin),
               "the data's west edge is " + shortest_text(grib::simplest_edge(west_edge)) +
                   " (its first column centred at longitude " + shortest_text(data.west_centre) + ", " +
                   degrees(x_cell) + " wide)");
  }
  if (!fits(grid.yOrigin, row_edge, data.edge_tolerance)) {
    const std::string side = southward ? "north" : "south";
    contradict(findings, kYOrigin, shortest_text(grid.yOrigin),
               "the data's " + side + " edge is " + shortest_text(grib::simplest_edge(row_edge)) + " (its " + side +
                   "ernmost row centred at latitude " +
                   shortest_text(southward ? data.north_centre : data.south_centre) + ", " + degrees(y_cell) +
                   " high)");
  }

  // Codes are compared exactly, as the frame writer compares them. A single row has no order.
  if (f.nj < 2) return;
  const bool flips = cfg.domain_code == "NW";
  // Flipping is needed when the data's row order differs from the order the r2c rows take. Data
  // running north to south with a positive yDelta needs 'NW'; with a negative yDelta it must not
  // have it.
  const bool needs_flip = data.north_to_south != southward;
  const std::string rows =
      std::string("the data's rows run ") + (data.north_to_south ? "north to south" : "south to north");
  const std::string r2c_rows = southward ? "as the negative yDelta has the r2c rows run" : "as r2c grids go";
  if (needs_flip && !flips) {
    contradict(findings, kDomainCode, quoted(cfg.domain_code),
               rows + ": 'NW' writes them " + (southward ? "north to south, " : "south to north, ") + r2c_rows);
  } else if (!needs_flip && flips) {
    contradict(findings, kDomainCode, quoted(cfg.domain_code),
               rows + " already, " + r2c_rows + ": 'NW' would turn them upside down");
  }
}

// The field as messages name it: "2t in K".
std::string field_text(const grib::GribFacts& f) { return f.short_name + " in " + f.units; }

void check_units(const grib::GribFacts& f, const Configuration& cfg, Variable variable, Findings& findings) {
  // With an unknown unit there is nothing to compare, so neither code is checked.
  if (grib::is_unknown(f.units)) return;
  const std::optional<Variable> held = records::variable_of_field(f.short_name);
  // A field known to hold another variable is not judged by this run's codes. A field name with no
  // known variable is still checked.
  if (held && *held != variable) return;
  if (variable == Variable::temperature) {
    // A unit of no temperature (CDO writes a NetCDF variable it cannot match as a pressure in
    // Pa) says nothing of kelvin: frame 1's values tell.
    const bool kelvin = cfg.kelvin_code == "dK";
    if (grib::is_kelvin(f.units) && !kelvin) {
      contradict(
          findings, kKelvinCode, quoted(cfg.kelvin_code),
          "the data is " + field_text(f) + ": 'dK' converts kelvin to °C (without it they are written as 100.00 °C)");
    } else if (grib::is_celsius(f.units) && kelvin) {
      contradict(findings, kKelvinCode, quoted(cfg.kelvin_code),
                 "the data is " + field_text(f) + ", not kelvin: 'dK' would take 273.15 off every value");
    }
    return;
  }
  const grib::PrecipitationUnit unit = grib::precipitation_unit(f.units);
  const std::optional<long> factor = grib::millimetre_factor(unit, cfg.time_step);
  // No factor is derived for an unknown unit, so the scale factor goes unchecked.
  if (!factor) return;
  const double wanted = static_cast<double>(*factor);
  // The match is relative: a wanted factor of 1000 accepts scale factors within 0.001 of it.
  if (std::fabs(cfg.scale_factor - wanted) <= wanted * 1e-6) return;
  std::string why;
  switch (unit) {
    case grib::PrecipitationUnit::metres: why = ": " + shortest_text(*factor) + " makes millimetres"; break;
    case grib::PrecipitationUnit::millimetres: why = ", millimetres already: 1 keeps them"; break;
    case grib::PrecipitationUnit::rate:
    case grib::PrecipitationUnit::rate_in_metres:
      // A 6-hour time step gives 21600 seconds here.
      why = ", a rate per second: " + shortest_text(*factor) + " (the " + std::to_string(cfg.time_step * 3600L) +
            " seconds of a " + std::to_string(cfg.time_step) + "-hour time step" +
            (unit == grib::PrecipitationUnit::rate_in_metres ? ", times 1000 mm a metre" : "") +
            ") makes millimetres per frame";
      break;
    case grib::PrecipitationUnit::unknown: break;
  }
  contradict(findings, kScaleFactor, shortest_text(cfg.scale_factor), "the data is " + field_text(f) + why);
}

}  // namespace

DataFindings check_against_data(const grib::GribFacts& facts, const Configuration& cfg, Variable variable) {
  DataFindings result;
  Findings findings;
  if (facts.grid_type != "regular_ll") {
    result.grid_unchecked =
        "the grid of its first record is " + facts.grid_type + ", not a regular latitude/longitude grid";
  } else if (facts.i_scans_negatively) {
    result.grid_unchecked = "the columns of its first record run east to west (iScansNegatively=1)";
  } else if (facts.ni < 1 || facts.nj < 1) {
    result.grid_unchecked = "its first record gives no grid counts (Ni " + std::to_string(facts.ni) + ", Nj " +
                            std::to_string(facts.nj) + ")";
  } else {
    check_grid(facts, cfg, findings);
  }
  check_units(facts, cfg, variable, findings);
  // The map iterates by record number, so the contradictions come out as records 1 to 12 order
  // them.
  for (auto& [record, text] : findings) result.contradictions.push_back(std::move(text));
  return result;
}

void check_configuration(const std::string& input, const Configuration& cfg, Variable variable, RecordCheckMode mode) {
  // Read in a child process, whose texts start with what they are: a corrupt file that makes
  // ecCodes abort ends that reading, not the run.
  constexpr char unreadable = 'U';
  constexpr char grid_unchecked = 'G';
  constexpr char contradiction = 'C';
  // The call yields either the child's texts, or a string telling how the child's reading ended
  // when it did not return them.
  const std::variant<std::vector<std::string>, std::string> read = call_isolated([&] {
    std::vector<std::string> texts;
    try {
      const grib::GribFacts facts = grib::read_grib_facts(input);
      // A file with no records is treated as unreadable, just as a file whose first message is of
      // another edition.
      if (facts.edition != 1 || facts.records == 0) {
        return std::vector<std::string>{unreadable + input + ": the first message is GRIB edition " +
                                        std::to_string(facts.edition) + ", not GRIB1"};
      }
      const DataFindings findings = check_against_data(facts, cfg, variable);
      if (!findings.grid_unchecked.empty()) texts.push_back(grid_unchecked + findings.grid_unchecked);
      for (const std::string& text : findings.contradictions) texts.push_back(contradiction + text);
    } catch (const Error& e) {
      return std::vector<std::string>{unreadable + e.report()};
    }
    return texts;
  });

  const std::string unchecked = std::string(kConfigurationFile) + " is not checked against its data";
  if (const std::string* ending = std::get_if<std::string>(&read)) {
    report_warning(input + ": the reading of its first records by ecCodes was " + *ending + ", so " + unchecked);
    return;
  }
  std::string text;
  for (const std::string& t : std::get<std::vector<std::string>>(read)) {
    const std::string_view what = std::string_view(t).substr(1);
    switch (t.front()) {
      // An unreadable result is the only text in its vector, so returning at once loses nothing.
      case unreadable: report_warning(std::string(what) + ", so " + unchecked); return;
      case grid_unchecked: report_warning(input + ": " + std::string(what) + ", so the grid of " + unchecked); break;
      // Contradictions are joined into one sentence, separated by "; ".
      default: text += (text.empty() ? "" : "; ") + std::string(what);
    }
  }
  if (text.empty()) return;
  text = std::string(kConfigurationFile) + " does not fit the first record of " + input + ": " + text + "; " +
         configuration_command(input) + " writes a configuration that fits";
  if (mode == RecordCheckMode::warn) {
    report_warning(text + " (converted all the same: QUILLMERE_RECORD_CHECK=warn)");
    return;
  }
  // An empty name and record 0 leave the message as it is, without a file or record prefix.
  throw Error("", 0, text + "; nothing was written");
}

std::optional<Error> kelvin_code_stop(const fields::StepCounts& counts, const Configuration& cfg,
                                      const std::string& input) {
  const fields::KelvinHint hint = fields::first_frame_kelvin_hint(counts, cfg.kelvin_code);
  // With no hint, frame 1 fits the kelvin code and the run goes on.
  if (hint == fields::KelvinHint::none) return std::nullopt;
  const bool kelvin = hint == fields::KelvinHint::looks_kelvin;
  const std::int64_t seen = counts.first_frame_values;
  // An integer percentage that rounds down: 905 of 1000 values gives 90. A frame with no values
  // divides by 1, so it gives 0 rather than dividing by zero.
  const std::int64_t share = (kelvin ? counts.above_150 : counts.below_100) * 100 / (seen > 0 ? seen : 1);
  // The comparison is exact, so any other factor is named in the message.
  const std::string decoded =
      cfg.scale_factor == 1.0f ? " as decoded" : " as decoded and scaled by " + shortest_text(cfg.scale_factor);
  const std::string code =
      configuration_record_text(kKelvinCode) + " of " + kConfigurationFile + " is " + quoted(cfg.kelvin_code);
  const std::string command = configuration_command(input);
  std::string text = std::to_string(share) + "% of the temperatures of frame 1 are ";
  if (kelvin) {
    text += "above 150" + decoded + ": they look like kelvin, but " + code +
            ", not 'dK', so they would be written as 100.00 °C; write dK in that record (" + command +
            " writes it where the file gives the unit as K, or gives no temperature's unit and its values are kelvin)";
  } else {
    text += "below 100" + decoded + ": they look like °C already, but " + code +
            ", which would take 273.15 off them; write another code in that record, such as -- (" + command +
            " writes dK where the file gives the unit as K, or gives no temperature's unit and its values are kelvin)";
  }
  // Record 0 leaves out a record number; the stop names frame 1 instead.
  return Error(input, 0, text + "; frame 1 is not written");
}

}  // namespace quillmere::run
