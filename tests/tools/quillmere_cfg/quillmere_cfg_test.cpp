// quillmere-cfg on GRIB1 files made with ecCodes in the layouts users meet: each configuration
// compared whole, each refusal with its reason and the command that fixes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/grib_fixtures.h"
#include "support/program_run.h"

namespace {

using quillmere::testing::ProgramResult;
using quillmere::testing::run_in;
using quillmere::testing::run_ok;
using quillmere::testing::WorkFolder;
using wgrib_test::RegularGrib;

using Keys = std::vector<std::pair<std::string, long>>;

// Two records of an 8 x 5 grid, `step` hours apart from 2017-01-01 00:00, with `keys` set.
std::string two_records(const Keys& keys, bool south_to_north = false, long step = 6) {
  std::string bytes;
  for (long k = 0; k < 2; ++k) {
    RegularGrib g;
    g.ni = 8;
    g.nj = 5;
    g.j_scans_positively = south_to_north ? 1 : 0;
    g.time = k * step * 100;
    g.keys = keys;
    g.values = std::vector<double>(40, 1.0);
    bytes += wgrib_test::encode_regular_grib1(g);
  }
  return bytes;
}

ProgramResult run(const WorkFolder& folder, const std::string& grib, const std::vector<std::string>& options = {}) {
  folder.write("in.grb", grib);
  std::vector<std::string> args = options;
  args.push_back("in.grb");
  return run_in(folder.path(), QUILLMERE_CFG_BINARY, args);
}

// ECMWF's rain: accumulated from the reference time, coded as a forecast of the step.
const Keys kEcmwfTotalPrecipitation = {
    {"centre", 98}, {"table2Version", 128}, {"indicatorOfParameter", 228}, {"timeRangeIndicator", 0}, {"P1", 6}};

TEST(QuillmereCfg, RowsNorthToSouthPrecipitationInMetres) {
  WorkFolder folder;
  const ProgramResult r = run(folder, two_records(kEcmwfTotalPrecipitation));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "-0.5        xOrigin: west edge of the first column (its centre at longitude 0 minus half of 1 degree)\n"
            "5.5         yOrigin: south edge of the southernmost row (its centre at latitude 6 minus half of 1 "
            "degree)\n"
            "8           xcount: Ni, columns west to east\n"
            "5           ycount: Nj, rows from latitude 6 to 10\n"
            "1           xDelta: iDirectionIncrement in degrees\n"
            "1           yDelta: jDirectionIncrement in degrees\n"
            "LATLONG     projection (--projection)\n"
            "WGS84       ellipsoid (--ellipsoid)\n"
            "6           time step in hours: records hold 6 hours each (accum 0-6), record 1 from 2017-01-01 00:00\n"
            "1000        scale factor: tp in m: 1000 makes mm, the yearly total too\n"
            "NW          domain code: the rows run north to south in the file: written last row first\n"
            "--          kelvin code: tp in m, not kelvin (not dK)\n");
  EXPECT_EQ(r.err, "");
}

// Rows south to north from -180, a precipitation rate every 3 hours, texts given.
TEST(QuillmereCfg, RowsSouthToNorthFromMinus180ARateEveryThreeHours) {
  WorkFolder folder;
  const Keys rate = {
      {"indicatorOfParameter", 59}, {"longitudeOfFirstGridPoint", -180000}, {"longitudeOfLastGridPoint", -173000}};
  const ProgramResult r = run(folder, two_records(rate, true, 3), {"--projection", "LAT LONG", "--ellipsoid", "GRS80"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "-180.5      xOrigin: west edge of the first column (its centre at longitude -180 minus half of 1 degree)\n"
            "-10.5       yOrigin: south edge of the southernmost row (its centre at latitude -10 minus half of 1 "
            "degree)\n"
            "8           xcount: Ni, columns west to east\n"
            "5           ycount: Nj, rows from latitude -10 to -6\n"
            "1           xDelta: iDirectionIncrement in degrees\n"
            "1           yDelta: jDirectionIncrement in degrees\n"
            "'LAT LONG'  projection (--projection)\n"
            "GRS80       ellipsoid (--ellipsoid)\n"
            "3           time step in hours: records 1 and 2 are valid at 2017-01-01 00:00 and 2017-01-01 03:00\n"
            "10800       scale factor: prate in kg m**-2 s**-1: a rate per second: times the 10800 s of a step makes "
            "mm, the yearly total too\n"
            "SN          domain code: the rows run south to north in the file, as r2c's do (not NW)\n"
            "--          kelvin code: prate in kg m**-2 s**-1, not kelvin (not dK)\n");
}

// Longitudes from 0 to 360, as CDO writes a box it cut west of Greenwich, and kelvin.
TEST(QuillmereCfg, LongitudesBeyond180AndKelvin) {
  WorkFolder folder;
  const Keys basin = {
      {"indicatorOfParameter", 11}, {"longitudeOfFirstGridPoint", 250000}, {"longitudeOfLastGridPoint", 257000}};
  const ProgramResult r = run(folder, two_records(basin));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "-110.5      xOrigin: west edge of the first column (its centre at longitude -110 minus half of 1 degree)");
  EXPECT_NE(r.out.find("\n1           scale factor: t in K: as decoded\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ndK          kelvin code: t in K, converted to degrees C\n"), std::string::npos) << r.out;
}

// Basin grids of 1/16 and 1/12 degree, as `cdo remapbil` makes them from a grid description:
// GRIB1 keeps their points and increments to a thousandth of a degree (0.062, 0.083, a first
// centre of -109.969 for -109.96875), which would put the last column of 32 a cell from its data.
// The cell size comes from the first and last points, the corner is the simplest the rounded
// first centre allows, and the comments say so.
TEST(QuillmereCfg, BasinGridsOfOneSixteenthAndOneTwelfthDegree) {
  const std::string records_7_to_12 =
      "LATLONG     projection (--projection)\n"
      "WGS84       ellipsoid (--ellipsoid)\n"
      "6           time step in hours: records hold 6 hours each (accum 0-6), record 1 from 2017-01-01 00:00\n"
      "1           scale factor: tp in kg m**-2: already mm, the yearly total too\n"
      "SN          domain code: the rows run south to north in the file, as r2c's do (not NW)\n"
      "--          kelvin code: tp in kg m**-2, not kelvin (not dK)\n";
  const struct {
    const char* what;
    const char* grid;  // the grid description
    std::string records_1_to_6;
  } cases[] = {
      {"1/16 degree",
       "gridtype = lonlat\nxsize = 32\nysize = 16\nxfirst = -109.96875\nxinc = 0.0625\nyfirst = 40.03125\n"
       "yinc = 0.0625\n",
       "-110        xOrigin: west edge of the first column (its centre at longitude -109.969, rounded to a thousandth "
       "of a degree, minus half of 0.0625 degrees)\n"
       "40          yOrigin: south edge of the southernmost row (its centre at latitude 40.031, rounded to a "
       "thousandth "
       "of a degree, minus half of 0.0625 degrees)\n"
       "32          xcount: Ni, columns west to east\n"
       "16          ycount: Nj, rows from latitude 40.031 to 40.969\n"
       "0.0625      xDelta: from the first and last longitudes over 31 cells (iDirectionIncrement reads 0.062, "
       "rounded to a thousandth of a degree)\n"
       "0.0625      yDelta: from the first and last latitudes over 15 cells (jDirectionIncrement reads 0.062, "
       "rounded to a thousandth of a degree)\n"},
      {"1/12 degree",
       "gridtype = lonlat\nxsize = 24\nysize = 12\nxfirst = -109.9583333\nxinc = 0.08333333\n"
       "yfirst = 40.04166667\nyinc = 0.08333333\n",
       "-110        xOrigin: west edge of the first column (its centre at longitude -109.958, rounded to a thousandth "
       "of a degree, minus half of 1/12 degree)\n"
       "40          yOrigin: south edge of the southernmost row (its centre at latitude 40.042, rounded to a "
       "thousandth "
       "of a degree, minus half of 1/12 degree)\n"
       "24          xcount: Ni, columns west to east\n"
       "12          ycount: Nj, rows from latitude 40.042 to 40.958\n"
       "0.08333333333333333  xDelta: 1/12 degree, from the first and last longitudes over 23 cells "
       "(iDirectionIncrement reads 0.083, rounded to a thousandth of a degree)\n"
       "0.08333333333333333  yDelta: 1/12 degree, from the first and last latitudes over 11 cells "
       "(jDirectionIncrement reads 0.083, rounded to a thousandth of a degree)\n"},
  };
  WorkFolder folder;
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "pcp", "--ni", "72", "--nj", "37", "--frames", "2", "-o", "global.grb"});
  if (HasFatalFailure()) return;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write("basin.grid", c.grid);
    run_ok(folder.path(), CDO_BINARY, {"-s", "-O", "remapbil,basin.grid", "global.grb", "glb_2017_pcp.grb"});
    if (HasFatalFailure()) return;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {"glb_2017_pcp.grb"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.records_1_to_6 + records_7_to_12);
    EXPECT_EQ(r.err, "");
  }
}

TEST(QuillmereCfg, GridsR2cCannotHoldAreRefusedWithTheCommandThatFixesThem) {
  struct Case {
    const char* what;
    std::string grib;
    std::string message;
  };
  const Case cases[] = {
      {"reduced", wgrib_test::encode_reduced_grib1(),
       "quillmere-cfg: in.grb: the grid is reduced (reduced_gg): its rows hold different numbers of points; make it "
       "regular, e.g. `cdo remapbil,r360x181 in.grb OUT`\n"},
      {"Gaussian", wgrib_test::encode_sample("regular_gg_sfc_grib1"),
       "quillmere-cfg: in.grb: the grid is Gaussian (regular_gg): its latitudes are not evenly spaced; regrid it, "
       "e.g. `cdo remapbil,r360x181 in.grb OUT`\n"},
      {"rotated", wgrib_test::encode_sample("rotated_ll_sfc_grib1"),
       "quillmere-cfg: in.grb: the grid is rotated (rotated_ll): regrid it to a regular latitude/longitude grid, "
       "e.g. `cdo remapbil,r360x181 in.grb OUT` or `cdo remapcon,basin.grid in.grb OUT`\n"},
      {"projected", wgrib_test::encode_sample("polar_stereographic_sfc_grib1"),
       "quillmere-cfg: in.grb: the grid is projected (polar_stereographic): regrid it to a regular "
       "latitude/longitude grid, e.g. `cdo remapcon,basin.grid in.grb OUT` with a grid description of the basin\n"},
      {"east to west", two_records({{"iScansNegatively", 1}}),
       "quillmere-cfg: in.grb: the columns run east to west (iScansNegatively=1): `cdo invertlon in.grb OUT` turns "
       "them\n"},
      {"GRIB2", wgrib_test::encode_grib2() + two_records({}),
       "quillmere-cfg: in.grb: the first message is GRIB edition 2, and quillmere converts GRIB1: `grib_set -s "
       "edition=1 in.grb OUT`\n"},
      {"one record", two_records({}).substr(0, two_records({}).size() / 2),
       "quillmere-cfg: in.grb: the file holds one record: the time step cannot be read from it; give --time-step "
       "HOURS\n"},
      {"not GRIB", "station,date,precipitation\n", "quillmere-cfg: in.grb: no GRIB message found\n"},
      {"a grid larger than its data",
       [] {
         RegularGrib g;
         g.ni = 8;
         g.nj = 5;
         for (int k = 0; k < 40; ++k) g.values.push_back(k);
         return wgrib_test::with_declared_grid(wgrib_test::encode_regular_grib1(g), 20000, 20000);
       }(),
       "quillmere-cfg: in.grb, record 1: its grid declares 400000000 points (20000 x 20000), but its data section "
       "holds 40 values of 16 bits: the file is corrupt\n"},
      // Records of no single time (an average of forecasts) give no step between them.
      {"no single time", two_records({{"timeRangeIndicator", 113}, {"P1", 24}, {"P2", 24}}),
       "quillmere-cfg: in.grb: record 1 has no single validity time (a climatology, or a time unit of months): the "
       "time step cannot be read from it; look at them with `grib_ls -p dataDate,dataTime,stepType,stepRange "
       "in.grb`, or give --time-step\n"},
      // Times in minutes are read from the octets, without a word from ecCodes on standard error.
      {"half past", two_records({{"indicatorOfUnitOfTimeRange", 0}, {"P1", 30}}),
       "quillmere-cfg: in.grb: records are valid at 00:30 and 06:30 UTC (instant 30m), but a frame stands for the "
       "step from 00, 06, 12 or 18 UTC and its record must be valid at the step's start: download the records valid "
       "at 00, 06, 12 and 18 UTC\n"},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    const ProgramResult r = run(folder, c.grib);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err, c.message) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
  // A message on which ecCodes fails one of its internal checks (a bitmap section of no length):
  // a message naming the file, exit 1, not an abort.
  {
    RegularGrib g;
    g.ni = 8;
    g.nj = 5;
    g.bitmap = true;
    for (int k = 0; k < 40; ++k) g.values.push_back(k % 4 == 0 ? wgrib_test::fixture_missing : k);
    const std::string bytes = wgrib_test::with_empty_bitmap_section(wgrib_test::encode_regular_grib1(g));
    WorkFolder folder;
    const ProgramResult r = run(folder, bytes);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.starts_with(
        "quillmere-cfg: in.grb, record 1: the GRIB message is corrupt: ecCodes stopped on a failed internal check ("))
        << r.err;
  }
  // A file of one record, its time step given.
  WorkFolder folder;
  const ProgramResult r = run(folder, two_records({}).substr(0, two_records({}).size() / 2), {"--time-step", "24"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\n24          time step in hours (--time-step)\n"), std::string::npos) << r.out;
}

// What the records hold, in the layouts of the products users download (make_sample_grib's):
// per-step amounts and rates give the step; the others are refused with what makes them
// per-step amounts; rain held as instants is converted with a warning.
TEST(QuillmereCfg, RecordsThatAreNotOneStepEachAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> sample;  // make_sample_grib's options
    int exit_code;
    std::string text;  // the step's line (exit 0), or the start of the refusal
    std::string warning;
  };
  const Case cases[] = {
      {"per-step amounts",
       {"--var", "pcp"},
       0,
       "6           time step in hours: records hold 6 hours each (accum 0-6), record 1 from 2017-01-01 00:00\n",
       ""},
      {"mean rates",
       {"--var", "pcp", "--layout", "rate", "--step-hours", "3"},
       0,
       "3           time step in hours: records hold 3 hours each (avg 0-3), record 1 from 2017-01-01 00:00\n",
       ""},
      {"rain at instants",
       {"--var", "pcp", "--layout", "instant"},
       0,
       "6           time step in hours: records 1 and 2 are valid at 2017-01-01 00:00 and 2017-01-01 06:00\n",
       "quillmere-cfg: warning: the records hold precipitation at an instant (instant 0)"},
      {"since the forecast start",
       {"--var", "pcp", "--layout", "forecast", "--step-hours", "3"},
       1,
       "quillmere-cfg: in.grb: records are accumulated since the forecast start (0-3, 0-6, 0-9, 0-12 from 00 and 12 "
       "UTC), not over one time step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 "
       "--year 2017 in.grb OUT`\n",
       ""},
      {"since 00 UTC",
       {"--var", "pcp", "--layout", "day", "--step-hours", "1"},
       1,
       "quillmere-cfg: in.grb: records are accumulated since 00 UTC of each day (0-1, 0-2, 0-3, ..., 0-8 from 00 "
       "UTC), not over one time step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 "
       "--year 2017 in.grb OUT`\n",
       ""},
      {"buckets",
       {"--var", "pcp", "--layout", "buckets", "--step-hours", "3"},
       1,
       "quillmere-cfg: in.grb: records are accumulated since the forecast start (0-3, 0-6 from 00, 06, 12 and 18 "
       "UTC)",
       ""},
      {"one hour every 6",
       {"--var", "pcp", "--layout", "last-hour"},
       1,
       // Record 1 is the hour ending at 1 January 00:00: the steps to make are those of 2017.
       "quillmere-cfg: in.grb: records hold the rain of 1 hour each (accum 0-1), one every 6 hours: the other 5 "
       "hours of each 6-hour step are not in the file; download the records of every hour and make 6-hour amounts "
       "of them with `quillmere-accumulate --step 6 --year 2017 DOWNLOADED.grb OUT`\n",
       ""},
      {"instants off the steps",
       {"--var", "tmp", "--start-hour", "3"},
       1,
       "quillmere-cfg: in.grb: records are valid at 03, 09, 15 and 21 UTC (instant 0), but a frame stands for the "
       "step from 00, 06, 12 or 18 UTC",
       ""},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    std::vector<std::string> args = c.sample;
    for (const char* a : {"--ni", "8", "--nj", "5", "--frames", "12", "-o", "in.grb"}) args.push_back(a);
    ASSERT_EQ(run_in(folder.path(), MAKE_SAMPLE_GRIB_BINARY, args).exit_code, 0) << c.what;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {"in.grb"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.err;
    if (c.exit_code == 0) {
      EXPECT_NE(r.out.find("\n" + c.text), std::string::npos) << c.what << ": " << r.out;
      EXPECT_EQ(r.err.substr(0, c.warning.size()), c.warning) << c.what;
      if (c.warning.empty()) {
        EXPECT_EQ(r.err, "") << c.what;
      }
    } else {
      EXPECT_EQ(r.err.substr(0, c.text.size()), c.text) << c.what << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.what;
    }
  }
}

// A year of ERA5's 2 m temperature as a NetCDF download holds it, turned into GRIB1 by CDO, as
// `folder/name`: the NetCDF variable t2m with no GRIB code (CDS's files carry none), which CDO
// cannot name in GRIB, so that it writes parameter 1 of table 255, unknown to ecCodes. `in_celsius`:
// a NetCDF of degrees C.
void temperature_from_netcdf(const WorkFolder& folder, const std::string& name, bool in_celsius = false) {
  const std::string& at = folder.path();
  run_ok(at, MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "tmp", "--coding", "ecmwf", "--ni", "8", "--nj", "5", "--frames", "12", "-o", "era5.grb"});
  if (::testing::Test::HasFatalFailure()) return;
  run_ok(at, CDO_BINARY, {"-s", "-f", "nc", "settabnum,-1", "-setcode,-1", "era5.grb", "coded.nc"});
  if (::testing::Test::HasFatalFailure()) return;
  run_ok(at, CDO_BINARY, {"-s", "chname,2t,t2m", "coded.nc", "download.nc"});
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<std::string> to_grib = {"-s", "-f", "grb"};
  if (in_celsius)
    to_grib.push_back("subc,273.15");
  else
    to_grib.push_back("copy");
  to_grib.insert(to_grib.end(), {"download.nc", name});
  run_ok(at, CDO_BINARY, to_grib);
}

// The twelve records of the 8 x 5 sample grid of the NetCDF downloads (45 degrees, rows from the
// north pole to the south pole, records every 6 hours from 2017-01-01 00:00) up to the scale
// factor's comment.
const std::string kNetCdfGrid =
    "-22.5       xOrigin: west edge of the first column (its centre at longitude 0 minus half of 45 degrees)\n"
    "-112.5      yOrigin: south edge of the southernmost row (its centre at latitude -90 minus half of 45 degrees)\n"
    "8           xcount: Ni, columns west to east\n"
    "5           ycount: Nj, rows from latitude -90 to 90\n"
    "45          xDelta: iDirectionIncrement in degrees\n"
    "45          yDelta: jDirectionIncrement in degrees\n"
    "LATLONG     projection (--projection)\n"
    "WGS84       ellipsoid (--ellipsoid)\n"
    "6           time step in hours: records 1 and 2 are valid at 2017-01-01 00:00 and 2017-01-01 06:00\n";

// A temperature of a parameter ecCodes does not know has no unit to tell kelvin by: record 1's
// values tell it, by quillmere's test of its first frame, where the file name makes it a
// temperature; a name that says neither variable is refused, since precipitation would need
// another scale factor.
TEST(QuillmereCfg, TemperatureOfUnknownUnitIsKelvinByItsValues) {
  const std::string unknown_scale =
      "1           scale factor: parameter 1 of table 255 (centre 98) of unknown unit: as decoded\n"
      "NW          domain code: the rows run north to south in the file: written last row first\n";
  struct Case {
    const char* what;
    std::string file;
    bool in_celsius;
    int exit_code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"kelvin", "era5/glb_2017_tmp.grb", false, 0,
       kNetCdfGrid + unknown_scale +
           "dK          kelvin code: parameter 1 of table 255 (centre 98) of unknown unit, temperature by the file "
           "name (tmp): 100% of record 1's 40 values above 150: kelvin, converted to degrees C\n",
       ""},
      {"degrees C", "era5/glb_2017_tmp.grb", true, 0,
       kNetCdfGrid + unknown_scale +
           "--          kelvin code: parameter 1 of table 255 (centre 98) of unknown unit, temperature by the file "
           "name (tmp): 0% of record 1's 40 values above 150, not more than half: not kelvin (not dK)\n",
       ""},
      {"a name of neither variable", "t2m_2017.grb", false, 1, "",
       "quillmere-cfg: t2m_2017.grb: record 1 holds parameter 1 of table 255 (centre 98) of unknown unit, and "
       "neither its name nor the file name says whether it is temperature or precipitation: name the file as "
       "quillmere reads it, with tmp or pcp in characters 10 to 12 (glb_2017_tmp.grb, glb_2017_pcp.grb), and run "
       "quillmere-cfg on that name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    std::filesystem::create_directory(folder.file("era5"));
    temperature_from_netcdf(folder, c.file, c.in_celsius);
    if (HasFatalFailure()) return;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {c.file});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Record 1 of no value at all (every point missing by the bitmap) tells nothing.
  std::string bytes;
  for (long k = 0; k < 2; ++k) {
    RegularGrib g;
    g.ni = 8;
    g.nj = 5;
    g.time = k * 600;
    g.parameter = 1;
    g.keys = {{"table2Version", 255}};
    g.bitmap = true;
    g.values = std::vector<double>(40, wgrib_test::fixture_missing);
    bytes += wgrib_test::encode_regular_grib1(g);
  }
  WorkFolder folder;
  folder.write("glb_2017_tmp.grb", bytes);
  const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {"glb_2017_tmp.grb"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "quillmere-cfg: glb_2017_tmp.grb: record 1 holds parameter 1 of table 255 (centre 7) of unknown unit, "
            "temperature by the file name (tmp), and no value (every point is missing) to tell kelvin from degrees C "
            "by\n");
}

// A precipitation year (make_sample_grib's per-step amounts, NCEP's tp in kg m-2) as a NetCDF
// download holds it, turned into GRIB1 by CDO as `name`: the variable precip, stamped at the
// start of each step, with no GRIB code, which CDO writes as parameter 1 of table 255.
void precipitation_from_netcdf(const WorkFolder& folder, const std::string& name) {
  const std::string& at = folder.path();
  run_ok(at, MAKE_SAMPLE_GRIB_BINARY, {"--var", "pcp", "--ni", "8", "--nj", "5", "--frames", "12", "-o", "s.grb"});
  if (::testing::Test::HasFatalFailure()) return;
  run_ok(at, CDO_BINARY, {"-s", "-f", "nc", "settabnum,-1", "-setcode,-1", "s.grb", "coded.nc"});
  if (::testing::Test::HasFatalFailure()) return;
  run_ok(at, CDO_BINARY, {"-s", "chname,tp,precip", "-shifttime,-6hour", "coded.nc", "download.nc"});
  if (::testing::Test::HasFatalFailure()) return;
  run_ok(at, CDO_BINARY, {"-s", "-f", "grb", "copy", "download.nc", name});
}

// Precipitation of a unit whose factor is not known is refused rather than written as decoded,
// which is off by a thousand for metres and by the seconds of a step for a rate; the fixes the
// refusal names give the factor.
TEST(QuillmereCfg, PrecipitationOfUnknownUnitIsRefusedWithItsFixes) {
  WorkFolder folder;
  precipitation_from_netcdf(folder, "glb_2017_pcp.grb");
  if (HasFatalFailure()) return;
  const ProgramResult refused = run_in(folder.path(), QUILLMERE_CFG_BINARY, {"glb_2017_pcp.grb"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "quillmere-cfg: glb_2017_pcp.grb: record 1 holds parameter 1 of table 255 (centre 7) of unknown unit, "
            "precipitation by the file name (pcp): the scale factor that makes it mm per frame cannot be told from an "
            "unknown unit (1000 for metres, 1 for kg m-2, 21600 for a rate per second); give the product's "
            "parameter, `cdo setparam,228.128 glb_2017_pcp.grb OUT` for metres as ECMWF's tp or `cdo "
            "setparam,61.2 glb_2017_pcp.grb OUT` for kg m-2 as NCEP's APCP, or the factor with --scale N\n");

  // The records, stamped at the step starts, are instants to ecCodes: rain at an instant, a warning.
  const std::string instants =
      "6           time step in hours: records 1 and 2 are valid at 2017-01-01 00:00 and 2017-01-01 06:00\n";
  const std::string warning =
      "quillmere-cfg: warning: the records hold precipitation at an instant (instant 0), not the amount of a time "
      "step: each frame takes its record's value as the amount of the step\n";
  const std::string north =
      "NW          domain code: the rows run north to south in the file: written last row first\n";
  const struct {
    const char* parameter;
    std::string records_10_to_12;
  } fixes[] = {
      {"setparam,228.128", "1000        scale factor: tp in m: 1000 makes mm, the yearly total too\n" + north +
                               "--          kelvin code: tp in m, not kelvin (not dK)\n"},
      {"setparam,61.2", "1           scale factor: tp in kg m**-2: already mm, the yearly total too\n" + north +
                            "--          kelvin code: tp in kg m**-2, not kelvin (not dK)\n"},
  };
  for (const auto& fix : fixes) {
    SCOPED_TRACE(fix.parameter);
    std::filesystem::create_directory(folder.file(fix.parameter));
    const std::string out = std::string(fix.parameter) + "/glb_2017_pcp.grb";
    run_ok(folder.path(), CDO_BINARY, {"-s", fix.parameter, "glb_2017_pcp.grb", out});
    if (HasFatalFailure()) return;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {out});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              kNetCdfGrid.substr(0, kNetCdfGrid.rfind("6           time step")) + instants + fix.records_10_to_12);
    EXPECT_EQ(r.err, warning);
  }
}

// --scale writes its factor whatever the unit; the comment says what a known unit gives when that
// differs.
TEST(QuillmereCfg, ScaleGivenOnTheCommandLine) {
  const std::string grid = kNetCdfGrid.substr(0, kNetCdfGrid.rfind("6           time step")) +
                           "6           time step in hours: records hold 6 hours each (accum 0-6), record 1 from "
                           "2017-01-01 00:00\n";
  const std::string north =
      "NW          domain code: the rows run north to south in the file: written last row first\n";
  struct Case {
    const char* what;
    std::vector<std::string> sample;  // make_sample_grib's options
    std::vector<std::string> edit;    // grib_set's, when not empty
    std::string scale;
    std::string records_10_to_12;
  };
  const Case cases[] = {
      {"an unknown unit",
       {"--var", "pcp"},
       {"-s", "table2Version=255,indicatorOfParameter=1"},
       "1",
       "1           scale factor: 1 (--scale)\n" + north +
           "--          kelvin code: parameter 1 of table 255 (centre 7) of unknown unit, not kelvin (not dK)\n"},
      {"metres, the factor of the unit",
       {"--var", "pcp", "--coding", "ecmwf"},
       {},
       "1e3",
       "1000        scale factor: 1000 (--scale)\n" + north +
           "--          kelvin code: tp in m, not kelvin (not dK)\n"},
      {"metres, another factor",
       {"--var", "pcp", "--coding", "ecmwf"},
       {},
       "1",
       "1           scale factor: 1 (--scale; tp in m gives 1000)\n" + north +
           "--          kelvin code: tp in m, not kelvin (not dK)\n"},
      {"kg m-2, a fraction",
       {"--var", "pcp"},
       {},
       "0.5",
       "0.5         scale factor: 0.5 (--scale; tp in kg m**-2 gives 1)\n" + north +
           "--          kelvin code: tp in kg m**-2, not kelvin (not dK)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    std::vector<std::string> args = c.sample;
    for (const char* a : {"--ni", "8", "--nj", "5", "--frames", "12", "-o", "glb_2017_pcp.grb"}) args.push_back(a);
    run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY, args);
    if (!c.edit.empty()) {
      std::vector<std::string> edit = c.edit;
      edit.insert(edit.end(), {"glb_2017_pcp.grb", "edited.grb"});
      run_ok(folder.path(), GRIB_SET_BINARY, edit);
      std::filesystem::rename(folder.file("edited.grb"), folder.file("glb_2017_pcp.grb"));
    }
    if (HasFatalFailure()) return;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, {"--scale", c.scale, "glb_2017_pcp.grb"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, grid + c.records_10_to_12);
    EXPECT_EQ(r.err, "");
  }
}

TEST(QuillmereCfg, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* text;  // in standard output (exit 0) or standard error
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: quillmere-cfg [-o quillmere.cfg] [--projection TEXT]"},
      {{"-o"}, 2, "quillmere-cfg: -o takes a file name, or - for standard output"},
      {{"--", "-x"}, 1, "quillmere-cfg: -x: cannot open for reading"},
      {{"--version"}, 0, "quillmere-cfg (quillmere " QUILLMERE_VERSION},
      {{}, 2, "quillmere-cfg: no GRIB file given\nusage:"},
      {{"--time-step", "0", "in.grb"}, 2, "quillmere-cfg: --time-step takes a whole number of hours, 1 or more"},
      {{"--projection"}, 2, "quillmere-cfg: --projection takes a text"},
      {{"--scale", "0", "in.grb"}, 2, "quillmere-cfg: --scale takes a positive number, such as 1000 for metres\n"},
      {{"--scale", "1,000", "in.grb"}, 2, "quillmere-cfg: --scale takes a positive number, such as 1000 for metres\n"},
      {{"--scale", "nan", "in.grb"}, 2, "quillmere-cfg: --scale takes a positive number, such as 1000 for metres\n"},
      {{"--scale", "1e39", "in.grb"}, 2, "quillmere-cfg: --scale takes a positive number, such as 1000 for metres\n"},
      {{"in.grb", "--scale"}, 2, "quillmere-cfg: --scale takes a positive number, such as 1000 for metres\n"},
      {{"-x", "in.grb"}, 2, "quillmere-cfg: unknown option '-x'"},
      {{"a.grb", "b.grb"}, 2, "quillmere-cfg: one GRIB file at a time"},
      {{"missing.grb"}, 1, "quillmere-cfg: missing.grb: cannot open for reading: No such file or directory"},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_CFG_BINARY, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.text;
    const std::string& where = c.exit_code == 0 ? r.out : r.err;
    EXPECT_NE(where.find(c.text), std::string::npos) << where;
  }
}

}  // namespace
