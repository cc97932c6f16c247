// quillmere.cfg against what the first GRIB1 record of the input says: the grids, units and
// codes users have, each contradiction told with the record, its value and the data's.
#include "run/data_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillmere::run {
namespace {

// A 1/16-degree basin as `cdo remapbil,basin.grid` writes it (xfirst -110.96875, yfirst
// 40.03125, 320 x 200): GRIB1 keeps the points and the increments in thousandths of a degree,
// rows south to north; precipitation in kg m-2.
grib::GribFacts basin() {
  // A 320 by 200 grid at 0.0625 degrees: each point below is the exact cell centre rounded to
  // thousandths, so the exact centre -110.96875 is stored as -110.969.
  grib::GribFacts f;
  f.grid_type = "regular_ll";
  f.ni = 320;
  f.nj = 200;
  f.first_latitude = 40.031;
  f.first_longitude = -110.969;
  // 52.469 is 40.031 plus 199 rows of 0.0625 (12.4375), rounded. The expected messages show the
  // check takes spacing from the first and last points: (52.469 - 40.031) / 199 gives 0.0625.
  f.last_latitude = 52.469;
  f.last_longitude = -91.031;
  // The increments hold the rounded 0.062, not 0.0625. A configured 0.062 is reported as a
  // contradiction, so the check does not trust these fields.
  f.i_increment = 0.062;
  f.j_increment = 0.062;
  // True means rows are stored south to north, so any domain code but 'NW' is accepted for this
  // grid.
  f.j_scans_positively = true;
  f.short_name = "tp";
  f.units = "kg m**-2";
  f.records = 8;
  return f;
}

// Its configuration as a user writes it: the corner at -111, 40, cells of 0.0625 degrees.
Configuration basin_configuration() {
  Configuration cfg;
  // The corner is the west and south edge, not the first centre: -110.969 - 0.03125 is about -111,
  // and 40.031 - 0.03125 is about 40.
  cfg.grid = {.xOrigin = -111.0f, .yOrigin = 40.0f, .xcount = 320, .ycount = 200, .xDelta = 0.0625f, .yDelta = 0.0625f};
  cfg.time_step = 6;
  cfg.scale_factor = 1.0f;
  // 'SN' has no meaning to the check. Here it only has to be something other than 'NW'.
  cfg.domain_code = "SN";
  // Precipitation runs leave the kelvin code unchecked, as the "the kelvin code is no matter" case
  // shows.
  cfg.kelvin_code = "--";
  return cfg;
}

// ERA5's global quarter degree, north first, 2 m temperature in K.
grib::GribFacts era5_temperature() {
  // Starts from the basin and overwrites every field that differs, so grid_type and records carry
  // over.
  grib::GribFacts f = basin();
  f.ni = 1440;
  f.nj = 721;
  f.first_latitude = 90;
  f.first_longitude = 0;
  f.last_latitude = -90;
  // 359.75 is 0 plus 1439 columns of 0.25.
  f.last_longitude = 359.75;
  f.i_increment = 0.25;
  f.j_increment = 0.25;
  // The rows are stored north first, which is why the matching configuration needs 'NW'.
  f.j_scans_positively = false;
  f.short_name = std::string("2t");  // (a literal here trips a false -Wrestrict of GCC 12)
  f.units = std::string("K");
  return f;
}

Configuration era5_configuration() {
  Configuration cfg = basin_configuration();
  // With a positive yDelta, yOrigin is the south edge: the southernmost centre -90 minus half of
  // 0.25 gives -90.125. Likewise 0 - 0.125 gives -0.125 for xOrigin.
  cfg.grid = {.xOrigin = -0.125f, .yOrigin = -90.125f, .xcount = 1440, .ycount = 721, .xDelta = 0.25f, .yDelta = 0.25f};
  // 'NW' turns the north-first rows to the south-to-north order r2c grids use. '--' here is
  // reported as a contradiction.
  cfg.domain_code = "NW";
  // 'dK' is the kelvin code the K units need. Anything else, even 'dk', is reported.
  cfg.kelvin_code = "dK";
  return cfg;
}

// One table row: a label for failure output, an edit applied to fresh data and configuration, and
// the messages expected, in order. An empty list means the two agree.
struct Case {
  const char* what;
  std::function<void(grib::GribFacts&, Configuration&)> change;
  std::vector<std::string> contradictions;
};

// Each case rebuilds data and configuration from the factory functions, so no edit leaks into the
// next case. The key picks the variable whose unit rules apply; only PCP and TMP are passed here.
void expect_cases(const char* key, grib::GribFacts (*data)(), Configuration (*configuration)(),
                  const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    grib::GribFacts facts = data();
    Configuration cfg = configuration();
    c.change(facts, cfg);
    // .value() assumes the key names a variable.
    const DataFindings findings = check_against_data(facts, cfg, variable_of_key(key).value());
    EXPECT_EQ(findings.contradictions, c.contradictions) << c.what;
    // Every grid in these tables is a regular latitude/longitude grid scanning west to east, so
    // none should be left unchecked.
    EXPECT_EQ(findings.grid_unchecked, "") << c.what;
  }
}

// Shared by two basin cases, including the one where it comes last among four messages. This shows
// the domain code, record 11, is reported after the scale factor, record 10.
const char* const kRowsSouthToNorth =
    "configuration record 11 (domain code) is 'NW', but the data's rows run south to north already, as r2c grids go: "
    "'NW' would turn them upside down";

TEST(DataCheck, TheGridOfABasinAtOneSixteenthOfADegree) {
  const auto nothing = [](grib::GribFacts&, Configuration&) {};
  // Every case starts from the basin data and its hand-written configuration, checked as
  // precipitation.
  expect_cases(
      "PCP", basin, basin_configuration,
      {
          {"the corner and cells written by hand", nothing, {}},
          {"as quillmere-cfg writes them, from the rounded points",
           [](grib::GribFacts&, Configuration& c) {
             // These are the rounded centres minus half a cell: -110.969 - 0.03125 and 40.031 -
             // 0.03125. They are accepted alongside -111 and 40, so the comparison absorbs the
             // thousandth-of-a-degree rounding.
             c.grid.xOrigin = -111.00025f;
             c.grid.yOrigin = 39.99975f;
           },
           {}},
          {"the corner 360 degrees east", [](grib::GribFacts&, Configuration& c) { c.grid.xOrigin = 249.0f; }, {}},
          {"a domain code of no meaning to the rows south to north",
           [](grib::GribFacts&, Configuration& c) { c.domain_code = "--"; },
           {}},
          {"the increment of an older quillmere-cfg",
           [](grib::GribFacts&, Configuration& c) { c.grid.xDelta = c.grid.yDelta = 0.062f; },
           {"configuration record 5 (xDelta) is 0.062, but the data's columns run west to east, 0.0625 degrees apart "
            "(from its "
            "first and last longitudes, 319 cells apart)",
            "configuration record 6 (yDelta) is 0.062, but the data's rows are 0.0625 degrees apart (from its first "
            "and last latitudes, 199 cells apart)"}},
          {"the corner of another basin of the same size",
           [](grib::GribFacts&, Configuration& c) {
             // The cell size still matches, so only records 1 and 2 are reported, each against the
             // edge worked out from the data.
             c.grid.xOrigin = -100.0f;
             c.grid.yOrigin = 45.5f;
           },
           {"configuration record 1 (xOrigin) is -100, but the data's west edge is -111 (its first column "
            "centred at longitude -110.969, 0.0625 degrees wide)",
            "configuration record 2 (yOrigin) is 45.5, but the data's south edge is 40 (its southernmost row "
            "centred at latitude 40.031, 0.0625 degrees high)"}},
          {"a corner a cell off, at the first cell's centre",
           [](grib::GribFacts&, Configuration& c) { c.grid.xOrigin = -110.96875f; },
           {"configuration record 1 (xOrigin) is -110.96875, but the data's west edge is -111 (its first "
            "column centred at longitude -110.969, 0.0625 degrees wide)"}},
          {"NW for rows stored south to north",
           [](grib::GribFacts&, Configuration& c) { c.domain_code = "NW"; },
           {kRowsSouthToNorth}},
          // A negative yDelta runs the r2c rows south from yOrigin, the north edge: rows stored south
          // to north are then written last row first.
          {"from the north edge southwards, NW",
           [](grib::GribFacts&, Configuration& c) {
             // 52.5 is about 52.469 + 0.03125, the north edge. A negative yDelta with 'NW' matches
             // rows stored south to north.
             c.grid.yOrigin = 52.5f;
             c.grid.yDelta = -0.0625f;
             c.domain_code = "NW";
           },
           {}},
          {"from the north edge southwards, without NW",
           [](grib::GribFacts&, Configuration& c) {
             // The negative yDelta is kept but 'NW' is not, so only record 11 is reported.
             c.grid.yOrigin = 52.5f;
             c.grid.yDelta = -0.0625f;
           },
           {"configuration record 11 (domain code) is 'SN', but the data's rows run south to north: 'NW' writes "
            "them north to south, as the negative yDelta has the r2c rows run"}},
          {"southwards from the south edge",
           [](grib::GribFacts&, Configuration& c) {
             // With yDelta negative, yOrigin must be the north edge. The south edge 40 is then
             // reported against 52.5.
             c.grid.yDelta = -0.0625f;
             c.domain_code = "NW";
           },
           {"configuration record 2 (yOrigin) is 40, but the data's north edge is 52.5 (its northernmost row "
            "centred at latitude 52.469, 0.0625 degrees high)"}},
          {"columns westwards",
           [](grib::GribFacts&, Configuration& c) { c.grid.xDelta = -0.0625f; },
           {"configuration record 5 (xDelta) is -0.0625, but the data's columns run west to east, 0.0625 degrees "
            "apart (from its first and last longitudes, 319 cells apart)"}},
          {"counts of another grid",
           [](grib::GribFacts&, Configuration& c) {
             // The counts swapped: each is compared with its own axis, Ni for columns and Nj for
             // rows.
             c.grid.xcount = 200;
             c.grid.ycount = 320;
           },
           {"configuration record 3 (xcount) is 200, but the data has 320 columns (Ni)",
            "configuration record 4 (ycount) is 320, but the data has 200 rows (Nj)"}},
          {"every contradiction at once, in record order",
           [](grib::GribFacts& f, Configuration& c) {
             // Units in metres bring the scale factor into it, so four records from 3 to 11 are
             // wrong at once. The list checks that messages come in record order.
             f.units = std::string("m");  // (assigning the literal trips a false -Wrestrict of GCC 12)
             c.grid.xcount = 321;
             c.domain_code = "NW";
             // xDelta stays 0.0625, so only record 6 of the two increments is reported.
             c.grid.yDelta = 0.062f;
           },
           {"configuration record 3 (xcount) is 321, but the data has 320 columns (Ni)",
            "configuration record 6 (yDelta) is 0.062, but the data's rows are 0.0625 degrees apart (from its first "
            "and last latitudes, 199 cells apart)",
            "configuration record 10 (scale factor) is 1, but the data is tp in m: 1000 makes millimetres",
            kRowsSouthToNorth}},
      });
}

TEST(DataCheck, TheGridOfAGlobalYearNorthFirst) {
  // Checked as temperature: the kelvin code applies and the scale factor is not judged.
  expect_cases("TMP", era5_temperature, era5_configuration,
               {
                   {"as quillmere-cfg writes it", [](grib::GribFacts&, Configuration&) {}, {}},
                   {"the corner east of the date line",
                    [](grib::GribFacts&, Configuration& c) { c.grid.xOrigin = 359.875f; },
                    {}},
                   {"-- for rows stored north to south",
                    [](grib::GribFacts&, Configuration& c) { c.domain_code = "--"; },
                    {"configuration record 11 (domain code) is '--', but the data's rows run north to south: 'NW' "
                     "writes them south to north, as r2c grids go"}},
                   {"'nw': codes are compared exactly",
                    [](grib::GribFacts&, Configuration& c) { c.domain_code = "nw"; },
                    {"configuration record 11 (domain code) is 'nw', but the data's rows run north to south: 'NW' "
                     "writes them south to north, as r2c grids go"}},
                   {"the south edge taken for the north one",
                    [](grib::GribFacts&, Configuration& c) { c.grid.yOrigin = 90.125f; },
                    {"configuration record 2 (yOrigin) is 90.125, but the data's south edge is -90.125 (its "
                     "southernmost row centred at latitude -90, 0.25 degrees high)"}},
                   {"from the north edge southwards, in the order of the file",
                    [](grib::GribFacts&, Configuration& c) {
                      // 90.125 is 90 + 0.125, the north edge. With a negative yDelta the file's
                      // north-first order is already the r2c order, so '--' is right here.
                      c.grid.yOrigin = 90.125f;
                      c.grid.yDelta = -0.25f;
                      // Any code but 'NW' would do: codes are compared exactly.
                      c.domain_code = "--";
                    },
                    {}},
                   {"from the north edge southwards, NW",
                    [](grib::GribFacts&, Configuration& c) {
                      c.grid.yOrigin = 90.125f;
                      // The configuration's 'NW' is kept, which would flip rows that are already
                      // in place.
                      c.grid.yDelta = -0.25f;
                    },
                    {"configuration record 11 (domain code) is 'NW', but the data's rows run north to south "
                     "already, as the negative yDelta has the r2c rows run: 'NW' would turn them upside down"}},
               });
}

// One row: no order of rows, and, without a row increment, no row height to check; the corner is
// then half the configured height from the row.
TEST(DataCheck, ASingleRowHasNoOrderNorHeight) {
  expect_cases("PCP", basin, basin_configuration,
               {
                   {"one row without a row increment",
                    [](grib::GribFacts& f, Configuration& c) {
                      // A single row with a zero j_increment leaves no row spacing to measure.
                      // yDelta 0.05 is then taken as given, and the corner is checked half of it
                      // below the row: 40.031 - 0.025 = 40.006.
                      f.nj = 1;
                      f.last_latitude = f.first_latitude;
                      f.j_increment = 0;
                      c.grid.ycount = 1;
                      c.grid.yOrigin = 40.006f;
                      c.grid.yDelta = 0.05f;
                      // 'NW' is accepted because one row has no order to turn.
                      c.domain_code = "NW";
                    },
                    {}},
               });
}

TEST(DataCheck, TheUnitsAgainstTheKelvinCodeAndTheScaleFactor) {
  // Changes only the data's name and units. The kelvin code and scale factor stay those of the
  // configuration factory: 'dK' and 1 for ERA5, '--' and 1 for the basin.
  const auto unit = [](const char* name, const char* units) {
    return [=](grib::GribFacts& f, Configuration&) {
      f.short_name = name;
      f.units = units;
    };
  };
  // Sets the data's name and units together with both configuration records under test.
  const auto with = [](const char* name, const char* units, const char* kelvin_code, float scale) {
    return [=](grib::GribFacts& f, Configuration& c) {
      f.short_name = name;
      f.units = units;
      c.kelvin_code = kelvin_code;
      c.scale_factor = scale;
    };
  };
  // Temperature checks: only the kelvin code is judged. The scale factor of 1000 in the second
  // case draws no message, and unknown or non-temperature units draw none either.
  expect_cases(
      "TMP", era5_temperature, era5_configuration,
      {
          {"kelvin with dK", unit("2t", "K"), {}},
          {"kelvin without dK, the configuration of precipitation",
           with("2t", "K", "--", 1000.0f),
           {"configuration record 12 (kelvin code) is '--', but the data is 2t in K: 'dK' converts kelvin to °C "
            "(without it they are written as 100.00 °C)"}},
          {"kelvin with dk",
           with("2t", "K", "dk", 1.0f),
           {"configuration record 12 (kelvin code) is 'dk', but the data is 2t in K: 'dK' converts kelvin to °C "
            "(without it they are written as 100.00 °C)"}},
          {"degrees C with dK",
           unit("t", "deg C"),
           {"configuration record 12 (kelvin code) is 'dK', but the data is t in deg C, not kelvin: 'dK' would take "
            "273.15 off every value"}},
          {"degrees C without dK", with("t", "C", "--", 1.0f), {}},
          // What frame 1's values say is all there is to go by.
          {"a unit of no temperature (CDO's NetCDF t2m), dK", unit("pres", "Pa"), {}},
          {"a unit of no temperature, --", with("pres", "Pa", "--", 1.0f), {}},
          {"unknown", unit("unknown", "unknown"), {}},
          // The record check stops such a run, naming the field.
          {"precipitation in a temperature run", unit("tp", "kg m**-2"), {}},
      });
  // Precipitation checks: only the scale factor is judged against the units. A per-second rate
  // needs the time step in seconds: 6 hours times 3600 is 21600, and times 1000 more for m s**-1,
  // giving 21600000.
  expect_cases(
      "PCP", basin, basin_configuration,
      {
          {"kg m-2 at 1", unit("tp", "kg m**-2"), {}},
          {"kg m-2 at 1000, the factor of metres",
           with("tp", "kg m**-2", "--", 1000.0f),
           {"configuration record 10 (scale factor) is 1000, but the data is tp in kg m**-2, millimetres already: 1 "
            "keeps them"}},
          {"ECMWF's metres at 1",
           unit("tp", "m"),
           {"configuration record 10 (scale factor) is 1, but the data is tp in m: 1000 makes millimetres"}},
          {"ECMWF's metres at 1000", with("tp", "m", "--", 1000.0f), {}},
          {"a rate per second at 1",
           unit("prate", "kg m**-2 s**-1"),
           {"configuration record 10 (scale factor) is 1, but the data is prate in kg m**-2 s**-1, a rate per "
            "second: 21600 (the 21600 seconds of a 6-hour time step) makes millimetres per frame"}},
          {"a rate per second at 21600", with("prate", "kg m**-2 s**-1", "--", 21600.0f), {}},
          {"a rate in metres per second at 21600",
           with("lsp", "m s**-1", "--", 21600.0f),
           {"configuration record 10 (scale factor) is 21600, but the data is lsp in m s**-1, a rate per second: "
            "21600000 (the 21600 seconds of a 6-hour time step, times 1000 mm a metre) makes millimetres per frame"}},
          {"unknown, at any scale", with("unknown", "unknown", "--", 2.0f), {}},
          {"the kelvin code is no matter", with("tp", "kg m**-2", "dK", 1.0f), {}},
          // The record check stops such a run, naming the field.
          {"temperature in a precipitation run", with("2t", "K", "dK", 1.0f), {}},
      });
}

// A grid that has no r2c corner and cell size of its own is not checked, and said so; its unit
// is.
TEST(DataCheck, GridsOfOtherKindsAreNotChecked) {
  // `why` is the exact text expected in grid_unchecked.
  struct Other {
    const char* what;
    std::function<void(grib::GribFacts&)> change;
    std::string why;
  };
  // Each edit alone makes the grid uncheckable: a grid type other than regular_ll, columns
  // scanning east to west, or a zero count.
  const Other cases[] = {
      {"reduced Gaussian", [](grib::GribFacts& f) { f.grid_type = "reduced_gg"; },
       "the grid of its first record is reduced_gg, not a regular latitude/longitude grid"},
      {"rotated", [](grib::GribFacts& f) { f.grid_type = "rotated_ll"; },
       "the grid of its first record is rotated_ll, not a regular latitude/longitude grid"},
      {"columns east to west", [](grib::GribFacts& f) { f.i_scans_negatively = true; },
       "the columns of its first record run east to west (iScansNegatively=1)"},
      {"no counts", [](grib::GribFacts& f) { f.ni = 0; }, "its first record gives no grid counts (Ni 0, Nj 200)"},
  };
  for (const Other& c : cases) {
    grib::GribFacts facts = basin();
    c.change(facts);
    // Metres at scale 1 always give the record 10 message, which shows units are still checked
    // when the grid is not.
    facts.units = std::string("m");
    Configuration cfg = basin_configuration();
    // An xcount of 1 against 320 columns would be a contradiction on a checked grid. Its absence
    // from the expected list shows the grid was skipped.
    cfg.grid.xcount = 1;
    const DataFindings findings = check_against_data(facts, cfg, Variable::precipitation);
    EXPECT_EQ(findings.grid_unchecked, c.why) << c.what;
    EXPECT_EQ(findings.contradictions,
              std::vector<std::string>{
                  "configuration record 10 (scale factor) is 1, but the data is tp in m: 1000 makes millimetres"})
        << c.what;
  }
}

// Frame 1 of a temperature run against the kelvin code: more than half of its values tell.
TEST(KelvinCodeStop, MoreThanHalfOfFrameOneTells) {
  // `counts` holds how many values frame 1 had and how many fell above 150 or below 100. The stop
  // is the full report text expected.
  struct Case {
    const char* kelvin_code;
    float scale;
    fields::StepCounts counts;
    std::string stop;  // empty: none
  };
  // The stop needs strictly more than half the values. 21 of 40 (52.5%, reported as 52%) stops the
  // run; 20 of 40 does not. The kelvin side fires only for codes other than 'dK', and the °C side
  // only for 'dK'. The scale factor is named in the below-100 message.
  const Case cases[] = {
      {"--",
       1.0f,
       {.first_frame_values = 40, .above_150 = 40},
       "glb_2017_tmp.grb: 100% of the temperatures of frame 1 are above 150 as decoded: they look like kelvin, but "
       "configuration record 12 (kelvin code) of quillmere.cfg is '--', not 'dK', so they would be written as 100.00 "
       "°C; write dK in that record (`quillmere-cfg -o quillmere.cfg glb_2017_tmp.grb` writes it where the file "
       "gives the unit as K, or gives no temperature's unit and its values are kelvin); frame 1 is not written"},
      {"dk",
       1.0f,
       {.first_frame_values = 40, .above_150 = 21},
       "glb_2017_tmp.grb: 52% of the temperatures of frame 1 are above 150 as decoded: they look like kelvin, but "
       "configuration record 12 (kelvin code) of quillmere.cfg is 'dk', not 'dK', so they would be written as 100.00 "
       "°C; write dK in that record (`quillmere-cfg -o quillmere.cfg glb_2017_tmp.grb` writes it where the file "
       "gives the unit as K, or gives no temperature's unit and its values are kelvin); frame 1 is not written"},
      {"--", 1.0f, {.first_frame_values = 40, .above_150 = 20}, ""},  // half is not more than half
      {"dK", 1.0f, {.first_frame_values = 40, .above_150 = 40}, ""},
      {"dK",
       0.01f,
       {.first_frame_values = 40, .below_100 = 30},
       "glb_2017_tmp.grb: 75% of the temperatures of frame 1 are below 100 as decoded and scaled by 0.01: they look "
       "like °C already, but configuration record 12 (kelvin code) of quillmere.cfg is 'dK', which would take 273.15 "
       "off them; write another code in that record, such as -- (`quillmere-cfg -o quillmere.cfg glb_2017_tmp.grb` "
       "writes dK where the file gives the unit as K, or gives no temperature's unit and its values are kelvin); frame "
       "1 "
       "is not written"},
      {"--", 1.0f, {.first_frame_values = 40, .below_100 = 40}, ""},
      {"dK", 1.0f, {.first_frame_values = 40, .below_100 = 20}, ""},
  };
  // Only the kelvin code and scale factor vary. Every other record comes from era5_configuration.
  for (const Case& c : cases) {
    Configuration cfg = era5_configuration();
    cfg.kelvin_code = c.kelvin_code;
    cfg.scale_factor = c.scale;
    const std::optional<Error> stop = kelvin_code_stop(c.counts, cfg, "glb_2017_tmp.grb");
    // No stop is compared as the empty string.
    EXPECT_EQ(stop ? stop->report() : "", c.stop) << c.kelvin_code << " " << c.scale;
  }
}

// The mend every configuration message gives is pasted into a shell as it stands: a file name
// the shell would split is quoted.
TEST(ConfigurationCommand, NamesTheInputAsAShellWord) {
  // A name is left bare when it has no character the shell would split on, including '/' and '.'.
  // Otherwise it is single-quoted, and each single quote inside is written as '\'' (close, escaped
  // quote, reopen).
  const struct {
    std::string input;
    std::string command;
  } cases[] = {
      {"glb_2017_pcp.grb", "`quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb`"},
      {"../data/glb_2017_pcp.grb", "`quillmere-cfg -o quillmere.cfg ../data/glb_2017_pcp.grb`"},
      {"my data/glb_2017_pcp.grb", "`quillmere-cfg -o quillmere.cfg 'my data/glb_2017_pcp.grb'`"},
      {"it's_2017_pcp.grb", "`quillmere-cfg -o quillmere.cfg 'it'\\''s_2017_pcp.grb'`"},
  };
  // The whole backquoted command is compared, so the output and program names are fixed too.
  for (const auto& c : cases) EXPECT_EQ(configuration_command(c.input), c.command) << c.input;
}

}  // namespace
}  // namespace quillmere::run
