// The run as a user starts it: console lines, stops and exit statuses of the run sequence,
// the configuration, the frame file set-up and the year check.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/vector_unit.h"
#include "support/grib_fixtures.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

const std::string kFln40 = "glb_2017_pcp.grb                        ";

ProgramResult run(const WorkFolder& folder, const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_in(folder.path(), QUILLMERE_BINARY, args, options);
}

std::string first_lines(const std::string& text, int count) {
  std::size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    pos = text.find('\n', pos);
    if (pos == std::string::npos) return text;
    ++pos;
  }
  return text.substr(0, pos);
}

std::string config_prefix(std::size_t records) {
  const auto echo = configuration_echo();
  return lines(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(records)));
}

TEST(RunStart, MissingConfigurationIsReportedAndNotCreated) {
  WorkFolder folder;
  const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
  EXPECT_EQ(r.out, start_lines(kFln40, "PCP", "2017    ") + " Error reading quillmere.cfg\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("quillmere.cfg"), std::string::npos) << r.err;
  EXPECT_FALSE(folder.exists("quillmere.cfg"));
}

TEST(RunStart, ArgumentIsSplitByPosition) {
  struct Case {
    std::string argument, fln40, app, date_key;
  };
  const Case cases[] = {
      {"glb_2017_tmp.grb", "glb_2017_tmp.grb                        ", "TMP", "2017    "},
      {"abc_1999_PCP", "abc_1999_PCP                            ", "PCP", "1999    "},
      // characters 41 to 70 are not shown
      {std::string(40, 'x') + "_pcp", std::string(40, 'x'), "xxx", "xxxx    "},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    const ProgramResult r = run(folder, {c.argument});
    EXPECT_EQ(first_lines(r.out, 7), first_lines(start_lines(c.fln40, c.app, c.date_key), 7)) << c.argument;
  }
}

TEST(RunStart, KeyOtherThanPcpOrTmpStopsAfterTheEchoes) {
  for (const std::string argument : {"glb_2017_Pcp.grb", "glb_2017", "glb_2017_xyz.grb"}) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    const ProgramResult r = run(folder, {argument});
    const std::string key = argument.size() >= 12 ? argument.substr(9, 3) : "   ";
    EXPECT_EQ(r.out,
              lines({" ***************************", " * Program quillmere(1)    *", " * Compile date 2024-07-31 *",
                     " ***************************", " fln = " + (argument + std::string(40, ' ')).substr(0, 40),
                     " app = " + key, " date_Key    = 2017    "}))
        << argument;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("'" + key + "'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("PCP"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "only quillmere.cfg";
  }
}

// The command line: help and version exit 0, a wrong command line exits 2 with the usage, and
// none of them writes anything.
TEST(CommandLine, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out, err;  // found in standard output, standard error
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: quillmere [-q] [--] FILE", ""},
      {{"-h"},
       0,
       "Exit status: 0 on a normal ending, 1 when the run stops on a failure, 2 on a wrong command line",
       ""},
      {{"--version"}, 0, "quillmere " QUILLMERE_VERSION, ""},
      {{}, 2, "", "quillmere: no input file given\nusage: quillmere [-q] [--] FILE"},
      {{"glb_2017_pcp.grb", "glb_2018_pcp.grb"},
       2,
       "",
       "quillmere: one input file is converted at a time, 2 arguments were given (convert-many converts many)"},
      {{"--help", "glb_2017_pcp.grb"}, 2, "", "usage: quillmere [-q] [--] FILE"},
      // Options as the field's tools take them: an unknown one is named, "--" ends them.
      {{"-v", "glb_2017_pcp.grb"}, 2, "", "quillmere: unknown option '-v'\nusage: quillmere"},
      {{"--bogus"}, 2, "", "quillmere: unknown option '--bogus'\nusage: quillmere"},
      {{"--", "-q"}, 1, "", "quillmere: variable key '   '"},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write("glb_2017_pcp.grb", "");
    const ProgramResult r = run(folder, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args.size() << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;  // "" is found in anything
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.empty(), c.exit_code == 0) << r.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "nothing written";
  }
  const ProgramResult version = run_in(".", QUILLMERE_BINARY, {"--version"});
  EXPECT_NE(version.out.find("\nvector unit: "), std::string::npos) << version.out;
}

// The vector-unit switches come from the environment, read when quillmere starts; --version
// names the unit they leave.
TEST(RunStart, TheVectorUnitSwitchesComeFromTheEnvironment) {
  struct Case {
    const char* portable;
    const char* no_avx512;
    VectorUnit unit;
  };
  const Case cases[] = {
      {"", "", choose_vector_unit({})},
      {"1", "", VectorUnit::portable},
      {"", "1", choose_vector_unit({.no_avx512 = true})},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.environment = {{"QUILLMERE_PORTABLE", c.portable}, {"QUILLMERE_NO_AVX512", c.no_avx512}};
    const ProgramResult version = run_in(".", QUILLMERE_BINARY, {"--version"}, options);
    const std::string line = "\nvector unit: " + std::string(vector_unit_name(c.unit)) + "\n";
    EXPECT_NE(version.out.find(line), std::string::npos) << version.out;
  }
}

// A missing or unreadable input stops the run before any output is touched: an earlier run's
// output stays as it was.
TEST(RunStart, MissingInputLeavesAnEarlierRunsOutputAsItWas) {
  const char* const outputs[] = {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz",
                                 "fort.888",         "fort.777",         "temp.txt"};
  struct Case {
    const char* what;
    void (*input)(const WorkFolder&);
    std::string message;
  };
  const Case cases[] = {
      {"missing", [](const WorkFolder&) {},
       "quillmere: glb_2017_pcp.grb: cannot open the input file for reading: No such file or directory; nothing was "
       "written"},
      {"a folder", [](const WorkFolder& f) { std::filesystem::create_directory(f.file("glb_2017_pcp.grb")); },
       "quillmere: glb_2017_pcp.grb: the input is a folder, not a GRIB file; nothing was written"},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    for (const char* name : outputs) folder.write(name, std::string("good output of an earlier run: ") + name);
    c.input(folder);
    const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err, c.message + "\n") << c.what;
    for (const char* name : outputs) {
      EXPECT_EQ(folder.read(name), std::string("good output of an earlier run: ") + name) << c.what << ": " << name;
    }
  }
}

TEST(Configuration, EveryMalformedOrMissingRecordStopsTheRunNamingFileAndRecord) {
  // Record k replaced by a bad value (k other than the time step), then cut short after k-1.
  const std::string good[] = {"-100.0", "40.0", "3", "2", "0.5", "0.25", "'LAT LONG'", "WGS84", "6", "1.0", "NW", "dK"};
  const std::string bad[] = {"abc", "1.5e", "3.0", "two", "0.5x", "--1", "", "", "", "1e39", "", ""};
  for (int k = 1; k <= 12; ++k) {
    if (k == 9) continue;
    for (const bool truncated : {false, true}) {
      if (!truncated && bad[k - 1].empty()) continue;  // any text is a good text
      std::string cfg;
      for (int i = 1; i <= 12; ++i) {
        if (i == k) {
          if (truncated) break;
          cfg += bad[i - 1] + "\n";
        } else {
          cfg += good[i - 1] + "\n";
        }
      }
      WorkFolder folder;
      folder.write("quillmere.cfg", cfg);
      const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
      SCOPED_TRACE("record " + std::to_string(k) + (truncated ? " missing" : " malformed"));
      EXPECT_EQ(r.out, start_lines(kFln40, "PCP", "2017    ") + config_prefix(static_cast<std::size_t>(k - 1)));
      EXPECT_EQ(r.exit_code, 1);
      const std::string where =
          truncated ? "quillmere.cfg: end of file while reading configuration record "
                    : "quillmere.cfg, record " + std::to_string(k) + ": syntax error reading configuration record ";
      EXPECT_NE(r.err.find(where + std::to_string(k)), std::string::npos) << r.err;
      EXPECT_FALSE(folder.exists("glb_2017_pcp.r2c"));
    }
  }
}

TEST(Configuration, MissingOrNonPositiveTimeStepStopsAt127) {
  const std::string eight = "-100.0\n40.0\n3\n2\n0.5\n0.25\n'LAT LONG'\nWGS84\n";
  struct Case {
    std::string step_records, echo;
  };
  const Case cases[] = {{"", "           0"},
                        {"six\n", "           0"},
                        {"0\n1.0\nNW\ndK\n", "           0"},
                        {"-6\n1.0\nNW\ndK\n", "          -6"}};
  for (const auto& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", eight + c.step_records);
    const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
    EXPECT_EQ(r.out, start_lines(kFln40, "PCP", "2017    ") + config_prefix(8) + c.echo + "\n" +
                         " Time step not specified. Add as last line in hours\nProgram terminated @127\n")
        << c.step_records;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("quillmere.cfg"), std::string::npos);
  }
}

TEST(Configuration, NineRecordsEndAtRecordTen) {
  WorkFolder folder;
  folder.write("quillmere.cfg", "-100.0\n40.0\n3\n2\n0.5\n0.25\n'LAT LONG'\nWGS84\n6\n");
  const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
  EXPECT_EQ(r.out, start_lines(kFln40, "PCP", "2017    ") + config_prefix(9));
  EXPECT_NE(r.err.find("end of file while reading configuration record 10 (scale factor)"), std::string::npos) << r.err;
  EXPECT_EQ(r.exit_code, 1);
}

// "1,000" typed as the scale factor is read as 1, as the free-form rules read it: the run
// converts at scale 1 and ends well, but says what it took and what it left.
TEST(Configuration, ThousandsSeparatorInTheScaleFactorIsWarnedOfAndTheRunGoesOn) {
  WorkFolder folder;
  folder.write("quillmere.cfg", test_configuration("6", "1,000   scale factor: m to mm"));
  folder.write("glb_2017_pcp.grb", "");
  folder.write("wgrib", kStandInDecoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  folder.write("dump.txt", kDumpFrame);
  const ProgramResult r = run(folder, {"glb_2017_pcp.grb"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "quillmere: warning: quillmere.cfg, record 10: scale factor read as 1; ',000' after it is ignored: write "
            "1000\n");
  EXPECT_NE(r.out.find("\n           6\n   1.000000    \n NW\n"), std::string::npos) << r.out;
  EXPECT_NE(folder.read("glb_2017_pcp.r2c").find("\r\n   4.000   5.000   6.000\r\n   1.000   2.000   3.000\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Normal ending"), std::string::npos);
}

TEST(Configuration, LongTextsAreCutAndShortOnesPadded) {
  WorkFolder folder;
  folder.write("quillmere.cfg", "-100.0\n40.0\n3\n2\n0.5\n0.25\nTRANSVERSE_MERCATOR_X\n\"it's\"\n6\n1.0\nNWX\nd\n");
  const ProgramResult r = run(folder, {"glb_2017_tmp.grb"});
  const std::string out = r.out;
  EXPECT_NE(out.find("\n TRANSVERSE_MERCA\n it's            \n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n NW\n d \n"), std::string::npos) << out;
}

TEST(FrameFileSetUp, HeaderIsWrittenAndConsoleShowsNameAndOpened) {
  for (const std::string key : {"pcp", "tmp"}) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write("glb_2017_" + key + ".r2c", std::string(5000, 'x'));  // an old file, kept: the run fails
    folder.write("glb_2017_" + key + ".grb", "");
    const ProgramResult r = run(folder, {"glb_2017_" + key + ".grb"});
    const std::string name = "glb_2017_" + key + ".r2c";
    EXPECT_NE(r.out.find(config_prefix(12) + " ##########################\n" + name + "\n Opened " + name +
                         std::string(34, ' ') +
                         "\n    Info:   runtime    12:34:56\n    Info:   rundate  2024-07-31\n"
                         " # files =           1\n           1\n " +
                         name + std::string(63, ' ') + "\n " + std::string(79, ' ') + "\n " + std::string(79, ' ') +
                         "\n " + std::string(19, ' ') + "\n glb_        2017\n"),
              std::string::npos)
        << r.out;
    const std::string header = with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_" + key + ".r2c"));
    EXPECT_EQ(folder.read(name + ".partial").substr(0, header.size()), header);
    EXPECT_EQ(folder.read(name), std::string(5000, 'x'));
  }
}

TEST(YearCheck, YearTextsThatReadAsNumbers) {
  struct Case {
    std::string argument, file, echo;
  };
  const Case cases[] = {{"glb_17  _pcp.grb", "glb_17  _pcp.r2c", " glb_          17"},
                        {"glb_    _pcp.grb", "glb_    _pcp.r2c", " glb_           0"},
                        {"xyz_-7 1_tmp.grb", "glb_-7 1_tmp.r2c", " glb_         -71"}};
  for (const auto& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write(c.argument, "");
    const ProgramResult r = run(folder, {c.argument});
    EXPECT_NE(r.out.find("\n" + c.echo + "\n"), std::string::npos) << r.out;
    EXPECT_TRUE(folder.exists(c.file + ".partial")) << c.file;
  }
}

// The year shown is the one the day-number check left: the failed read does not store. The
// pause waits only for a user at a terminal: other input is never read, let alone run.
TEST(YearCheck, BadYearShowsTheRecordsAndPausesOnlyAtATerminal) {
  const std::string pause = "@ 390  -  hit Enter to abort\n";
  const std::string tail =
      lines({" Aplication = PCP", " filename = glb_2O17_pcp.r2c              ", " Check is this is correct",
             " Error reading yyyymmdd  hh:          -1           1           1           1"}) +
      pause;
  struct Case {
    const char* what;
    std::optional<std::string> input;
    bool terminal;
    std::string expected_tail;
    std::string pauses_on_standard_error;  // standard output is not a terminal: the user sees them there
  };
  const Case cases[] = {
      {"closed input", std::nullopt, false, tail, ""},
      {"piped commands", std::string("echo from the pipe\n\n"), false, tail, ""},
      {"Enter at a terminal", std::string("\n"), true, tail, pause},
      {"a command at a terminal", std::string("echo from the console\n\n"), true, tail + "from the console\n" + pause,
       pause + pause},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    // A GRIB file that fits the configuration: nothing but the year is in question.
    wgrib_test::RegularGrib grib = wgrib_test::on_test_grid({});
    grib.values = {1, 2, 3, 4, 5, 6};
    folder.write("glb_2O17_pcp.grb", wgrib_test::encode_regular_grib1(grib));
    RunOptions options;
    options.input = c.input;
    options.terminal_input = c.terminal;
    options.timeout_seconds = 20;
    const ProgramResult r = run(folder, {"glb_2O17_pcp.grb"}, options);
    ASSERT_GE(r.out.size(), c.expected_tail.size()) << c.what << "\n" << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - c.expected_tail.size()), c.expected_tail) << c.what;
    EXPECT_EQ(r.out.find("from the pipe"), std::string::npos) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err.substr(0, c.pauses_on_standard_error.size()), c.pauses_on_standard_error) << c.what;
    EXPECT_NE(r.err.find("2O17"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
    // Only digits, blanks and signs may go into a file name: no frame file for a letter.
    EXPECT_FALSE(folder.exists("glb_2O17_pcp.r2c"));
  }
}

// A loop over file names read from a pipe: the bad name's run must leave the next lines to the
// loop, which converts the next file and never runs a line as a command.
TEST(YearCheck, PipedNamesAreLeftToTheLoop) {
  WorkFolder folder;
  folder.write("quillmere.cfg", test_configuration());
  folder.write("wgrib", kStandInDecoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  folder.write("dump.txt", kDumpFrame);
  for (const char* name : {"glb_2O17_pcp.grb", "glb_2017_pcp.grb"}) folder.write(name, "");
  const std::string script = std::string("printf 'glb_2O17_pcp.grb\\necho RUN-AS-COMMAND\\nglb_2017_pcp.grb\\n' | ") +
                             "while read f; do '" + QUILLMERE_BINARY + "' \"$f\" >>console.txt 2>&1; done; true";
  const ProgramResult r = run_in(folder.path(), "/bin/sh", {"-c", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string console = folder.read("console.txt");
  EXPECT_EQ(console.find("\nRUN-AS-COMMAND"), std::string::npos) << console;
  EXPECT_NE(console.find("Normal ending"), std::string::npos) << console;
  EXPECT_NE(folder.read("glb_2017_pcp.r2c").find(":frame    1    1"), std::string::npos);
}

// The year text is read from the input's file name, the argument's last path component, so it
// never holds a '/': glb_/../_pcp.grb is the file _pcp.grb, whose name holds no key, and the run
// stops before anything is written.
TEST(YearCheck, YearTextThatCouldLeaveTheFolderNeverBecomesAFileName) {
  WorkFolder folder;
  std::filesystem::create_directory(folder.file("run"));
  folder.write("run/quillmere.cfg", test_configuration());
  // The input is there, glb_/../_pcp.grb being run/_pcp.grb.
  std::filesystem::create_directory(folder.file("run/glb_"));
  folder.write("run/_pcp.grb", "");
  const ProgramResult r = run_in(folder.file("run"), QUILLMERE_BINARY, {"glb_/../_pcp.grb"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "quillmere: variable key '   ' (characters 10 to 12 of the file name _pcp.grb) is not one of PCP, pcp, "
            "TMP, tmp; nothing was written\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "nothing beside run/";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("run")), {}), 3)
      << "only quillmere.cfg and the input";
}

}  // namespace
}  // namespace quillmere::testing
