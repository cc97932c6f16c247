// Whole runs whose quillmere.cfg does not fit the GRIB file, made the way users make their files
// (make_sample_grib's years, edited with CDO and ecCodes' tools): the run stops before the
// decoder runs, touching nothing, or on frame 1 before it is written, saying which record is
// wrong and how to write a right one; with QUILLMERE_RECORD_CHECK=warn it converts, with a
// warning. A configuration written by quillmere-cfg for the file converts; so does the input
// named by a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

// A user's folders: the run's working folder run/ and data/ beside it.
struct Folders {
  WorkFolder root;
  std::string run = root.file("run");
  std::string data = root.file("data");
  Folders() {
    fs::create_directory(run);
    fs::create_directory(data);
  }
  std::string read(const std::string& name) const { return read_file(run + "/" + name); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(run + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
};

// The programs, run in the working folder.
// make_sample_grib, no cell missing unless `args` say.
void make_sample(const Folders& f, const std::string& out, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--missing-every", "0"};
  all.insert(all.end(), args.begin(), args.end());
  for (const std::string& a : {std::string("-o"), out}) all.push_back(a);
  run_ok(f.run, MAKE_SAMPLE_GRIB_BINARY, all);
}
void cdo(const Folders& f, const std::vector<std::string>& args) { run_ok(f.run, CDO_BINARY, args); }
// What quillmere-cfg writes for `grib`, as quillmere.cfg.
void configure_for(const Folders& f, const std::string& grib) {
  f.write("quillmere.cfg", run_ok(f.run, QUILLMERE_CFG_BINARY, {grib}).out);
}
// quillmere.cfg with record `record` (1 to 12, one a line as quillmere-cfg writes them) holding
// `value`.
void set_record(const Folders& f, int record, const std::string& value) {
  std::string cfg = f.read("quillmere.cfg");
  std::size_t start = 0;
  for (int k = 1; k < record; ++k) start = cfg.find('\n', start) + 1;
  cfg.replace(start, cfg.find('\n', start) - start, value + "   (edited)");
  f.write("quillmere.cfg", cfg);
}

ProgramResult quillmere(const Folders& f, const std::string& argument, bool warn = false) {
  RunOptions options;
  if (warn) options.environment = {{"QUILLMERE_RECORD_CHECK", "warn"}};
  return run_in(f.run, QUILLMERE_BINARY, {argument}, options);
}

// The name and content of every file of `folder`.
std::map<std::string, std::string> folder_state(const std::string& folder) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    state[entry.path().filename().string()] =
        fs::is_symlink(entry.symlink_status()) ? "link" : read_file(entry.path().string());
  }
  return state;
}

// What an earlier run left, which a stopped run must leave as it was.
void write_earlier_outputs(const Folders& f) {
  for (const char* name : {"glb_2017_pcp.r2c", "glb_2017_tmp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz", "fort.888",
                           "fort.777", "temp.txt"}) {
    f.write(name, std::string("good output of an earlier run: ") + name);
  }
}

int frames_in(const std::string& r2c) {
  int frames = 0;
  for (std::size_t at = 0; (at = r2c.find("\n:frame", at)) != std::string::npos; ++at) ++frames;
  return frames;
}

// A 1/16-degree basin of 320 x 200 cells from the corner (`west`, `south`), as a grid description
// for `cdo remapbil`.
std::string basin_grid(const std::string& west_centre, const std::string& south_centre) {
  return "gridtype = lonlat\nxsize = 320\nysize = 200\nxfirst = " + west_centre +
         "\nxinc = 0.0625\nyfirst = " + south_centre + "\nyinc = 0.0625\n";
}

// Precipitation of 8 steps on the basin at -111, 40 (first centres -110.96875, 40.03125), rows
// south to north as CDO writes them.
void make_basin_rain(const Folders& f, const std::string& out) {
  make_sample(f, "globe.grb", {"--frames", "8"});
  f.write("basin.grid", basin_grid("-110.96875", "40.03125"));
  cdo(f, {"-s", "remapbil,basin.grid", "globe.grb", out});
}

// The 8 x 5 globe of 45-degree cells, 8 steps, rows north to south.
void make_rain(const Folders& f, const std::string& out, std::vector<std::string> args = {}) {
  for (const char* a : {"--ni", "8", "--nj", "5", "--frames", "8"}) args.push_back(a);
  make_sample(f, out, args);
}
void make_temperature(const Folders& f, const std::string& out) {
  make_sample(f, out, {"--var", "tmp", "--ni", "8", "--nj", "5", "--frames", "8"});
}

const std::string kRunWithoutTheCheck = " (converted all the same: QUILLMERE_RECORD_CHECK=warn)\n";

// Where the configuration contradicts the data's first record, the run stops before the
// decoder runs: nothing is written, not even temp.txt, and an earlier run's outputs stay.
struct Contradiction {
  const char* name;
  std::string input;  // the argument, from run/
  std::function<void(const Folders&)> make;
  std::string message;  // standard error, whole
};

void PrintTo(const Contradiction& c, std::ostream* os) { *os << c.name; }

std::string does_not_fit(const std::string& input, const std::string& what) {
  return "quillmere: quillmere.cfg does not fit the first record of " + input + ": " + what +
         "; `quillmere-cfg -o quillmere.cfg " + input + "` writes a configuration that fits; nothing was written\n";
}

std::vector<Contradiction> contradictions() {
  return {
      {"one_configuration_for_both_variables", "glb_2017_tmp.grb",
       [](const Folders& f) {
         make_rain(f, "rain.grb");
         configure_for(f, "rain.grb");
         make_temperature(f, "glb_2017_tmp.grb");
       },
       does_not_fit("glb_2017_tmp.grb",
                    "configuration record 12 (kelvin code) is '--', but the data is 2t in K: 'dK' converts kelvin to "
                    "°C (without it they are written as 100.00 °C)")},
      {"ecmwf_metres_at_scale_1", "glb_2017_pcp.grb",
       [](const Folders& f) {
         make_rain(f, "glb_2017_pcp.grb", {"--coding", "ecmwf"});
         configure_for(f, "glb_2017_pcp.grb");
         set_record(f, 10, "1");
       },
       does_not_fit("glb_2017_pcp.grb",
                    "configuration record 10 (scale factor) is 1, but the data is tp in m: 1000 makes millimetres")},
      {"corner_of_another_basin_of_the_same_size", "glb_2017_pcp.grb",
       [](const Folders& f) {
         make_basin_rain(f, "glb_2017_pcp.grb");
         f.write("alps.grid", basin_grid("5.03125", "44.03125"));
         cdo(f, {"-s", "remapbil,alps.grid", "globe.grb", "alps.grb"});
         configure_for(f, "alps.grb");
       },
       // GRIB1 keeps the first centres in thousandths (-110.969 and 40.031, 5.031 and 44.031), and
       // quillmere-cfg writes the corners they allow as the simplest decimals (5 and 44).
       does_not_fit("glb_2017_pcp.grb",
                    "configuration record 1 (xOrigin) is 5, but the data's west edge is -111 (its first column "
                    "centred at longitude -110.969, 0.0625 degrees wide); configuration record 2 (yOrigin) is 44, but "
                    "the data's south edge is 40 (its southernmost row centred at latitude 40.031, 0.0625 degrees "
                    "high)")},
      {"dashes_in_place_of_NW", "glb_2017_pcp.grb",
       [](const Folders& f) {
         make_rain(f, "glb_2017_pcp.grb");
         configure_for(f, "glb_2017_pcp.grb");
         set_record(f, 11, "--");
       },
       does_not_fit("glb_2017_pcp.grb",
                    "configuration record 11 (domain code) is '--', but the data's rows run north to south: 'NW' "
                    "writes them south to north, as r2c grids go")},
      {"NW_on_rows_south_to_north", "glb_2017_pcp.grb",
       [](const Folders& f) {
         make_basin_rain(f, "glb_2017_pcp.grb");
         configure_for(f, "glb_2017_pcp.grb");
         set_record(f, 11, "NW");
       },
       does_not_fit("glb_2017_pcp.grb",
                    "configuration record 11 (domain code) is 'NW', but the data's rows run south to north already, "
                    "as r2c grids go: 'NW' would turn them upside down")},
      {"sixteenth_of_a_degree_as_0_062", "glb_2017_pcp.grb",
       [](const Folders& f) {
         make_basin_rain(f, "glb_2017_pcp.grb");
         configure_for(f, "glb_2017_pcp.grb");
         set_record(f, 5, "0.062");
         set_record(f, 6, "0.062");
       },
       does_not_fit("glb_2017_pcp.grb",
                    "configuration record 5 (xDelta) is 0.062, but the data's columns run west to east, 0.0625 "
                    "degrees apart (from its first and last longitudes, 319 cells apart); configuration record 6 "
                    "(yDelta) is 0.062, but the data's rows are 0.0625 degrees apart (from its first and last "
                    "latitudes, 199 cells apart)")},
      {"an_input_in_another_folder", "../data/glb_2017_pcp.grb",
       [](const Folders& f) {
         make_rain(f, "../data/glb_2017_pcp.grb");
         configure_for(f, "../data/glb_2017_pcp.grb");
         set_record(f, 6, "40");
       },
       does_not_fit("../data/glb_2017_pcp.grb",
                    "configuration record 6 (yDelta) is 40, but the data's rows are 45 degrees apart (from its first "
                    "and last latitudes, 4 cells apart)")},
  };
}

class ConfigurationAgainstTheData : public ::testing::TestWithParam<Contradiction> {};

TEST_P(ConfigurationAgainstTheData, StopsBeforeAnythingIsTouchedOrConvertsWithAWarning) {
  const Contradiction& c = GetParam();
  Folders f;
  c.make(f);
  ASSERT_FALSE(HasFatalFailure());
  fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
  write_earlier_outputs(f);
  const std::map<std::string, std::string> before = folder_state(f.run);
  const ProgramResult stopped = quillmere(f, c.input);
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(stopped.err, c.message);
  EXPECT_EQ(stopped.out.find("Processing file"), std::string::npos) << stopped.out;
  EXPECT_EQ(folder_state(f.run), before) << "the decoder ran or an output was touched";

  // Converted all the same, with the stop's text as a warning.
  const ProgramResult warned = quillmere(f, c.input, true);
  EXPECT_EQ(warned.exit_code, 0) << warned.err;
  const std::string warning =
      "quillmere: warning: " +
      c.message.substr(11, c.message.size() - 11 - std::string("; nothing was written\n").size()) + kRunWithoutTheCheck;
  EXPECT_NE(warned.err.find(warning), std::string::npos) << warned.err;
  const std::string frame_file = c.input.find("tmp") != std::string::npos ? "glb_2017_tmp.r2c" : "glb_2017_pcp.r2c";
  EXPECT_EQ(frames_in(f.read(frame_file)), 8);
}

INSTANTIATE_TEST_SUITE_P(Made, ConfigurationAgainstTheData, ::testing::ValuesIn(contradictions()),
                         [](const auto& info) { return std::string(info.param.name); });

// Frame 1 of a temperature run tells a kelvin code that the GRIB file's unit does not: the run
// stops before the frame is written (the decoder has run); with the setting it converts and
// warns at the end, as before.
TEST(KelvinFromTheValues, FrameOneStopsTheRunBeforeItIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const Folders&)> make;
    std::string stop;     // standard error, whole
    std::string warning;  // of the run converted all the same
  };
  const std::string partial_note =
      "; what this run wrote is kept in glb_2017_tmp.r2c.partial and glb_nodes.xyz.partial, and the earlier outputs "
      "are as they were\n";
  const Case cases[] = {
      {"t2m of a NetCDF file through CDO, its kelvin code left as --",
       [](const Folders& f) {
         make_sample(f, "t.grb", {"--var", "tmp", "--ni", "8", "--nj", "5"});
         // A NetCDF variable of no GRIB code, as reanalyses deliver t2m, made GRIB1 again: CDO
         // writes a parameter of another field (a pressure in Pa here), whose unit says nothing
         // of kelvin; quillmere-cfg tells dK from the values, and this configuration does not.
         cdo(f, {"-s", "-f", "nc", "copy", "-setname,t2m", "-setcode,-1", "t.grb", "t.nc"});
         cdo(f, {"-s", "-f", "grb", "copy", "t.nc", "glb_2017_tmp.grb"});
         configure_for(f, "glb_2017_tmp.grb");
         std::string cfg = f.read("quillmere.cfg");
         const std::size_t code = cfg.rfind("\ndK ");
         ASSERT_NE(code, std::string::npos) << cfg;
         f.write("quillmere.cfg", cfg.replace(code, 4, "\n-- "));
       },
       "quillmere: glb_2017_tmp.grb: 100% of the temperatures of frame 1 are above 150 as decoded: they look like "
       "kelvin, but configuration record 12 (kelvin code) of quillmere.cfg is '--', not 'dK', so they would be "
       "written as 100.00 °C; write dK in that record (`quillmere-cfg -o quillmere.cfg glb_2017_tmp.grb` writes it "
       "where the file gives the unit as K, or gives no temperature's unit and its values are kelvin); frame 1 is not "
       "written" +
           partial_note,
       "quillmere: warning: 100% of the temperatures of frame 1 are above 150 as decoded: they look like kelvin, but "
       "the kelvin code is '--', not 'dK', so they were not converted to °C\n"},
      {"degrees C left labelled K, with dK",
       [](const Folders& f) {
         make_sample(f, "t.grb", {"--var", "tmp", "--ni", "8", "--nj", "5"});
         cdo(f, {"-s", "subc,273.15", "t.grb", "glb_2017_tmp.grb"});
         configure_for(f, "glb_2017_tmp.grb");
       },
       "quillmere: glb_2017_tmp.grb: 100% of the temperatures of frame 1 are below 100 as decoded: they look like °C "
       "already, but configuration record 12 (kelvin code) of quillmere.cfg is 'dK', which would take 273.15 off "
       "them; write another code in that record, such as -- (`quillmere-cfg -o quillmere.cfg glb_2017_tmp.grb` writes "
       "dK where the file gives the unit as K, or gives no temperature's unit and its values are kelvin); frame 1 is "
       "not written" +
           partial_note,
       "quillmere: warning: 100% of the temperatures of frame 1 are below 100 as decoded: they look like °C already, "
       "but the kelvin code 'dK' took 273.15 off them\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    c.make(f);
    ASSERT_FALSE(HasFatalFailure());
    fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
    write_earlier_outputs(f);
    std::map<std::string, std::string> before = folder_state(f.run);
    const ProgramResult stopped = quillmere(f, "glb_2017_tmp.grb");
    EXPECT_EQ(stopped.exit_code, 1);
    EXPECT_EQ(stopped.err, c.stop);
    std::map<std::string, std::string> after = folder_state(f.run);
    // The frame file's header, and not one line of frame 1.
    ASSERT_TRUE(after.contains("glb_2017_tmp.r2c.partial"));
    const std::string& partial = after["glb_2017_tmp.r2c.partial"];
    const std::string header_end = ":EndHeader          \r\n";
    ASSERT_GE(partial.size(), header_end.size());
    EXPECT_EQ(partial.substr(partial.size() - header_end.size()), header_end);
    for (const char* made : {"glb_2017_tmp.r2c.partial", "glb_nodes.xyz.partial", "temp.txt"}) {
      after.erase(made);
      before.erase(made);
    }
    EXPECT_EQ(after, before) << "an earlier output was touched";

    const ProgramResult warned = quillmere(f, "glb_2017_tmp.grb", true);
    EXPECT_EQ(warned.exit_code, 0) << warned.err;
    EXPECT_NE(warned.err.find(c.warning), std::string::npos) << warned.err;
    EXPECT_EQ(frames_in(f.read("glb_2017_tmp.r2c")), 1460);
  }
}

// The stop's advice for CDO's t2m, dK in the kelvin code, converts: the unit of another field
// says nothing against it.
TEST(KelvinFromTheValues, DKForCdosT2mConverts) {
  Folders f;
  make_sample(f, "t.grb", {"--var", "tmp", "--ni", "8", "--nj", "5", "--frames", "8"});
  cdo(f, {"-s", "-f", "nc", "copy", "-setname,t2m", "-setcode,-1", "t.grb", "t.nc"});
  cdo(f, {"-s", "-f", "grb", "copy", "t.nc", "glb_2017_tmp.grb"});
  configure_for(f, "glb_2017_tmp.grb");
  set_record(f, 12, "dK");
  ASSERT_FALSE(HasFatalFailure());
  fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
  const ProgramResult r = quillmere(f, "glb_2017_tmp.grb");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err,
            "quillmere: warning: the file holds 8 records for the year's 1460 frames: the frames stop after frame 8, "
            "the record valid at 2017-01-02 18:00\n");
}

// What quillmere-cfg writes for a file fits it, whatever the grid and unit.
TEST(ConfigurationOfQuillmereCfg, FitsItsFile) {
  struct Case {
    const char* what;
    std::string input;
    std::function<void(const Folders&, const std::string&)> make;
  };
  const Case cases[] = {
      {"NCEP's rain in kg m-2", "glb_2017_pcp.grb", [](const Folders& f, const std::string& g) { make_rain(f, g); }},
      {"ECMWF's rain in metres", "glb_2017_pcp.grb",
       [](const Folders& f, const std::string& g) {
         make_rain(f, g, {"--coding", "ecmwf"});
       }},
      {"NCEP's rate per second", "glb_2017_pcp.grb",
       [](const Folders& f, const std::string& g) {
         make_rain(f, g, {"--layout", "rate"});
       }},
      {"temperature in K", "glb_2017_tmp.grb", [](const Folders& f, const std::string& g) { make_temperature(f, g); }},
      {"a 1/16-degree basin made with cdo remapbil", "glb_2017_pcp.grb",
       [](const Folders& f, const std::string& g) { make_basin_rain(f, g); }},
      {"a box across the date line", "glb_2017_pcp.grb",
       [](const Folders& f, const std::string& g) {
         make_sample(f, "globe.grb", {"--frames", "8"});
         cdo(f, {"-s", "sellonlatbox,170,190,-10,10", "globe.grb", g});
       }},
      {"the 1-degree globe, in another folder", "../data/glb_2017_pcp.grb",
       [](const Folders& f, const std::string& g) {
         make_sample(f, g, {"--frames", "8"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    c.make(f, c.input);
    configure_for(f, c.input);
    ASSERT_FALSE(HasFatalFailure());
    fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
    const ProgramResult r = quillmere(f, c.input);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("quillmere.cfg"), std::string::npos) << r.err;
  }
}

// The input named by a path converts to the very bytes of the bare name, in the working folder.
TEST(InputPath, ConvertsAsTheBareName) {
  Folders bare;
  make_rain(bare, "glb_2017_pcp.grb");
  configure_for(bare, "glb_2017_pcp.grb");
  ASSERT_FALSE(HasFatalFailure());
  fs::create_symlink(WGRIB_BINARY, bare.run + "/wgrib");
  ASSERT_EQ(quillmere(bare, "glb_2017_pcp.grb").exit_code, 0);
  const char* const outputs[] = {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz", "fort.888", "fort.777"};

  // A path longer than the 64 characters a bare name is read in, too: given to the decoder whole.
  const std::string long_folder = std::string(70, 'f');
  for (const std::string& where :
       std::vector<std::string>{"./", "../data/", "absolute", "../data/" + long_folder + "/"}) {
    SCOPED_TRACE(where);
    Folders f;
    const std::string grib_folder = where == "./" ? f.run : where == "absolute" ? f.data : f.run + "/" + where;
    fs::create_directories(grib_folder);
    fs::copy_file(bare.run + "/glb_2017_pcp.grb", grib_folder + "/glb_2017_pcp.grb");
    fs::copy_file(bare.run + "/quillmere.cfg", f.run + "/quillmere.cfg");
    fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
    const std::string argument = (where == "absolute" ? f.data + "/" : where) + "glb_2017_pcp.grb";
    const ProgramResult r = quillmere(f, argument);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* name : outputs) EXPECT_EQ(f.read(name), bare.read(name)) << name;
    // Nothing beside the input: data/ holds it (or its folder) alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.data), {}), where == "./" ? 0 : 1);
    if (where != "./") {
      EXPECT_EQ(std::distance(fs::directory_iterator(grib_folder), {}), 1);
    }
    // The decoder is given the path as typed (the console's records are cut at 79 columns).
    if (argument.size() < 70) {
      EXPECT_NE(r.out.find("wgrib " + argument), std::string::npos) << r.out;
    }
  }
}

// The record check names the file of the other variable in the input's own folder.
TEST(InputPath, TheRecordCheckSuggestsTheOtherNameInItsFolder) {
  Folders f;
  make_temperature(f, "../data/glb_2017_pcp.grb");
  configure_for(f, "../data/glb_2017_pcp.grb");
  ASSERT_FALSE(HasFatalFailure());
  fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
  const ProgramResult r = quillmere(f, "../data/glb_2017_pcp.grb");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("quillmere: ../data/glb_2017_pcp.grb, record 1: record 1 holds 2t (kpds5=11 kpds6=105 "
                       "kpds7=2), a temperature field, but the file name makes this a precipitation run (PCP in "
                       "characters 10 to 12): convert temperature under a name that says so "
                       "(../data/glb_2017_tmp.grb), or select"),
            std::string::npos)
      << r.err;
}

// The habits of the field's tools. With -q, standard output holds only "Normal ending", and
// everything else is as without it: standard error, the files. quillmere-cfg -o writes the
// configuration whole or not at all, so that a refused file leaves an earlier one as it was.
// A first run without a configuration is told how to write one.
TEST(CommandLineHabits, QuietRunsAndTheConfigurationWrittenByQuillmereCfg) {
  Folders f;
  make_rain(f, "glb_2017_pcp.grb");
  ASSERT_FALSE(HasFatalFailure());
  fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");

  const ProgramResult missing = quillmere(f, "glb_2017_pcp.grb");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("quillmere: quillmere.cfg: cannot open for reading: No such file or directory; "
                             "quillmere-cfg writes it from the GRIB file: `quillmere-cfg -o quillmere.cfg "
                             "glb_2017_pcp.grb`"),
            std::string::npos)
      << missing.err;

  // The command the message gives.
  const ProgramResult written = run_in(f.run, QUILLMERE_CFG_BINARY, {"-o", "quillmere.cfg", "glb_2017_pcp.grb"});
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(f.read("quillmere.cfg"), run_ok(f.run, QUILLMERE_CFG_BINARY, {"glb_2017_pcp.grb"}).out);
  EXPECT_EQ(run_ok(f.run, QUILLMERE_CFG_BINARY, {"-o", "-", "glb_2017_pcp.grb"}).out, f.read("quillmere.cfg"));
  // Refused: a file that is not GRIB, and the input itself as the output.
  const std::string good = f.read("quillmere.cfg");
  f.write("notes.grb", "station,date,precipitation\n");
  const ProgramResult refused = run_in(f.run, QUILLMERE_CFG_BINARY, {"-o", "quillmere.cfg", "notes.grb"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "quillmere-cfg: notes.grb: no GRIB message found\n");
  const ProgramResult itself = run_in(f.run, QUILLMERE_CFG_BINARY, {"-o", "./glb_2017_pcp.grb", "glb_2017_pcp.grb"});
  EXPECT_EQ(itself.exit_code, 1);
  EXPECT_NE(itself.err.find("is the input glb_2017_pcp.grb (the same file)"), std::string::npos) << itself.err;
  EXPECT_EQ(f.read("quillmere.cfg"), good);
  EXPECT_FALSE(fs::exists(f.run + "/quillmere.cfg.partial"));

  const ProgramResult loud = quillmere(f, "glb_2017_pcp.grb");
  ASSERT_EQ(loud.exit_code, 0) << loud.err;
  const std::map<std::string, std::string> loud_files = folder_state(f.run);
  const ProgramResult quiet = run_in(f.run, QUILLMERE_BINARY, {"-q", "glb_2017_pcp.grb"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "Normal ending\n");
  EXPECT_EQ(quiet.err, loud.err);
  EXPECT_EQ(folder_state(f.run), loud_files);
  EXPECT_NE(loud.out.find("\nNormal ending\n"), std::string::npos);
  // A quiet run that fails says nothing on standard output.
  set_record(f, 3, "9");
  const ProgramResult failed = run_in(f.run, QUILLMERE_BINARY, {"--quiet", "glb_2017_pcp.grb"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("quillmere: "), std::string::npos);
}

// A NetCDF or GRIB2 file named as a year of GRIB1: the run's last line says what it is and the
// command that makes GRIB1 of it; quillmere-cfg says so too.
TEST(CommandLineHabits, ANetCdfOrGrib2InputIsNamedWithItsConversion) {
  struct Case {
    const char* what;
    std::vector<std::string> make;  // cdo or grib_set arguments making glb_2017_pcp.grb of one.grb
    std::string note;
  };
  const Case cases[] = {
      {"NetCDF",
       {"-s", "-f", "nc", "copy", "one.grb", "glb_2017_pcp.grb"},
       "glb_2017_pcp.grb is a NetCDF file, not GRIB: `cdo -f grb copy glb_2017_pcp.grb OUT.grb` makes GRIB edition 1 "
       "of it"},
      {"NetCDF-4",
       {"-s", "-f", "nc4", "copy", "one.grb", "glb_2017_pcp.grb"},
       "glb_2017_pcp.grb is a NetCDF file, not GRIB"},
      {"GRIB2",
       {"-s", "edition=2", "one.grb", "glb_2017_pcp.grb"},
       "glb_2017_pcp.grb is GRIB edition 2, and quillmere converts GRIB1: `grib_set -s edition=1 glb_2017_pcp.grb "
       "OUT.grb` converts it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    make_rain(f, "one.grb");
    if (c.make.front() == "-s" && c.make[1] == "edition=2") {
      run_ok(f.run, GRIB_SET_BINARY, c.make);
    } else {
      cdo(f, c.make);
    }
    f.write("quillmere.cfg", "-22.5\n-112.5\n8\n5\n45\n45\nLATLONG\nWGS84\n6\n1\nNW\n--\n");
    ASSERT_FALSE(HasFatalFailure());
    fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
    const ProgramResult r = quillmere(f, "glb_2017_pcp.grb");
    EXPECT_EQ(r.exit_code, 1);
    const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
    const std::string last_line = r.err.substr(last + 1);
    EXPECT_TRUE(last_line.starts_with("quillmere: ")) << r.err;
    EXPECT_NE(last_line.find("; " + c.note), std::string::npos) << r.err;
    const ProgramResult cfg = run_in(f.run, QUILLMERE_CFG_BINARY, {"glb_2017_pcp.grb"});
    EXPECT_EQ(cfg.exit_code, 1);
    // quillmere-cfg says of GRIB2 in its own words.
    if (std::string(c.what) != "GRIB2") {
      EXPECT_NE(cfg.err.find(c.note), std::string::npos) << cfg.err;
    }
  }
}

// An input that ecCodes cannot read as GRIB1 is not checked: one warning, and the run goes on
// to what the decoder says of it. Nor does a corrupt file on which ecCodes stops its process
// (a failed assertion aborts) end the run.
TEST(UnreadableInput, IsWarnedOfAndLeftToTheDecoder) {
  struct Case {
    const char* what;
    std::function<void(const Folders&)> make;
    std::string warning;  // the first line of standard error; empty: as ecCodes's version has it
  };
  const Case cases[] = {
      {"GRIB2",
       [](const Folders& f) {
         make_rain(f, "one.grb");
         run_ok(f.run, GRIB_SET_BINARY, {"-s", "edition=2", "one.grb", "glb_2017_pcp.grb"});
       },
       "quillmere: warning: glb_2017_pcp.grb: the first message is GRIB edition 2, not GRIB1, so quillmere.cfg is "
       "not checked against its data\n"},
      {"text", [](const Folders& f) { f.write("glb_2017_pcp.grb", "time,lat,lon,tp\n2017-01-01,45,7,0.1\n"); },
       "quillmere: warning: glb_2017_pcp.grb: no GRIB message found, so quillmere.cfg is not checked against its "
       "data\n"},
      {"a bitmap section of no length",
       [](const Folders& f) {
         make_sample(f, "one.grb", {"--ni", "8", "--nj", "5", "--frames", "3", "--missing-every", "4"});
         std::string bytes = f.read("one.grb");
         bytes[70] = 0;  // the last octet of the bitmap section's length
         f.write("glb_2017_pcp.grb", bytes);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    c.make(f);
    f.write("quillmere.cfg", "-22.5\n-112.5\n8\n5\n45\n45\nLATLONG\nWGS84\n6\n1\nNW\n--\n");
    ASSERT_FALSE(HasFatalFailure());
    fs::create_symlink(WGRIB_BINARY, f.run + "/wgrib");
    const ProgramResult r = quillmere(f, "glb_2017_pcp.grb");
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    const std::string first = r.err.substr(0, r.err.find("quillmere: warning:"));
    const std::string warning = r.err.substr(first.size(), r.err.find('\n', first.size()) + 1 - first.size());
    if (c.warning.empty()) {
      EXPECT_NE(warning.find("so quillmere.cfg is not checked against its data"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(warning, c.warning) << r.err;
    }
    EXPECT_NE(r.err.find("quillmere: ./wgrib: the decoder"), std::string::npos) << r.err;
  }
}

// Whatever a GRIB file's bytes, reading it for the check never ends the run by a signal:
// every octet of the first message's first sections turned over, and the file cut short at
// every few bytes. The decoder stands aside (exit 3), so every run ends with exit status 1.
TEST(UnreadableInput, CorruptFilesNeverCrashTheRun) {
  Folders f;
  make_sample(f, "good.grb", {"--ni", "8", "--nj", "5", "--frames", "3", "--missing-every", "4"});
  ASSERT_FALSE(HasFatalFailure());
  f.write("quillmere.cfg", "-22.5\n-112.5\n8\n5\n45\n45\nLATLONG\nWGS84\n6\n1\nNW\n--\n");
  f.write("wgrib", "#!/bin/sh\nexit 3\n");
  fs::permissions(f.run + "/wgrib", fs::perms::owner_all);
  const std::string good = f.read("good.grb");
  std::vector<std::string> files;
  for (std::size_t octet = 8; octet < 100; ++octet) {
    std::string bytes = good;
    bytes[octet] = static_cast<char>(~bytes[octet]);
    files.push_back(bytes);
  }
  for (std::size_t size = 0; size < good.size(); size += 9) files.push_back(good.substr(0, size));
  for (const std::string& bytes : files) {
    f.write("glb_2017_pcp.grb", bytes);
    const ProgramResult r = quillmere(f, "glb_2017_pcp.grb");
    EXPECT_EQ(r.signal, 0) << bytes.size() << " bytes: " << r.err;
    EXPECT_EQ(r.exit_code, 1) << bytes.size() << " bytes: " << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quillmere::testing
