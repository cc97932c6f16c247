// The command line of r2c-export: what each form gives, and each refusal with its message.
#include "r2c_export/export_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace r2c_export_test {
namespace {

using r2c_export::ExportOptions;
using r2c_export::parse_export_options;
using r2c_export::ParsedOptions;

// The arguments exclude the program's name: the first element is already an option or the file.
ParsedOptions parse(const std::vector<const char*>& args) { return parse_export_options(args); }

// Each case parses a command line and checks the output name, the point texts, the step and the
// year. Step and year stay empty when they are not given.
TEST(ExportOptions, EveryFormOfTheOptions) {
  struct Case {
    std::vector<const char*> args;
    std::string output;
    std::vector<std::string> points;  // "lon_text,lat_text"
    std::optional<std::int32_t> step;
    std::optional<std::int32_t> year;
  };
  // Without -o, the ".r2c" ending is replaced by ".nc", or by ".csv" when a --point is given. A
  // name ending ".r2c.partial" keeps it and gains ".nc". Long options also take "--name=value", as
  // --year=2016 and --point=360,-90 show.
  const Case cases[] = {
      // Without -o, the file's name without its folder and ".r2c", here.
      {{"runs/glb_2017_pcp.r2c"}, "glb_2017_pcp.nc", {}, {}, {}},
      {{"runs/glb_2017_pcp.r2c", "--point", "1,2"}, "glb_2017_pcp.csv", {"1,2"}, {}, {}},
      {{"2017_sum_pcp.r2c.partial"}, "2017_sum_pcp.r2c.partial.nc", {}, {}, {}},
      {{"glb_2017_pcp.r2c", "-o", "out.nc", "--step", "6"}, "out.nc", {}, 6, {}},
      {{"2016_sum_pcp.r2c", "--year=2016"}, "2016_sum_pcp.nc", {}, {}, 2016},
      // A negative longitude is the value of --point, not an option; the text is kept as typed.
      {{"f.r2c", "--point", "-100.50,+40", "--point=360,-90", "-o", "-"}, "-", {"-100.50,+40", "360,-90"}, {}, {}},
      // After "--", a name starting with '-' is the file.
      {{"-o", "out.nc", "--", "-odd.r2c"}, "out.nc", {}, {}, {}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    // The arguments are printed with each failure so that the failing case can be told apart.
    const std::string shown = testing::PrintToString(c.args);
    // This is an ASSERT because std::get on the other alternatives would throw.
    ASSERT_TRUE(std::holds_alternative<ExportOptions>(parsed)) << shown;
    const auto& options = std::get<ExportOptions>(parsed);
    EXPECT_EQ(options.output, c.output) << shown;
    std::vector<std::string> points;
    // The texts are rejoined to show that they are kept as typed: "+40" and "-100.50" are not
    // normalised.
    for (const auto& p : options.points) points.push_back(p.lon_text + "," + p.lat_text);
    EXPECT_EQ(points, c.points) << shown;
    EXPECT_EQ(options.step, c.step) << shown;
    EXPECT_EQ(options.year, c.year) << shown;
  }
}

// The texts are also read as numbers: "+40" gives 40, "-100.50" gives -100.5, and "1e1" gives 10,
// so an exponent is accepted.
TEST(ExportOptions, PointsAreReadAsNumbers) {
  const auto parsed = parse({"f.r2c", "--point", "-100.50,+40", "--point", "1e1,-90"});
  ASSERT_TRUE(std::holds_alternative<ExportOptions>(parsed));
  const auto& points = std::get<ExportOptions>(parsed).points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].lon, -100.5);
  EXPECT_EQ(points[0].lat, 40);
  EXPECT_EQ(points[1].lon, 10);
  EXPECT_EQ(points[1].lat, -90);
}

// --help, -h and --version win wherever they stand, even after the file. After "--", "--help" is a
// second file name and gives a usage error.
TEST(ExportOptions, HelpAndVersionWhereverTheyStand) {
  EXPECT_TRUE(std::holds_alternative<quillmere::HelpRequest>(parse({"f.r2c", "--help"})));
  EXPECT_TRUE(std::holds_alternative<quillmere::HelpRequest>(parse({"-h"})));
  EXPECT_TRUE(std::holds_alternative<quillmere::VersionRequest>(parse({"--version", "f.r2c"})));
  // After "--" they are file names.
  EXPECT_TRUE(std::holds_alternative<quillmere::UsageError>(parse({"f.r2c", "--", "--help"})));
}

// The messages are compared whole. A point must be exactly two finite numbers, with no leading
// space and one sign at most, and a latitude within -90 to 90. -90 passes elsewhere and 95 fails
// here. The step must be a positive whole number and the year a number from 1 to 9999. "-o -" is
// refused without --point, and short options take no "=value".
TEST(ExportOptions, RefusalsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no r2c file given"},
      {{"-o", "out.nc"}, "no r2c file given"},
      {{"f.r2c", "--colour"}, "unknown option \"--colour\""},
      {{"f.r2c", "-x"}, "unknown option \"-x\""},
      {{"f.r2c", "-o=x"}, "unknown option \"-o=x\""},
      {{"f.r2c", "g.r2c"}, "one r2c file at a time: \"g.r2c\" is a second one"},
      {{"f.r2c", "-o"}, "-o needs a value"},
      {{"f.r2c", "-o", ""}, "-o \"\": expected a file name, or - for standard output"},
      {{"f.r2c", "-o", "a.nc", "-o", "b.nc"}, "-o is given twice"},
      {{"f.r2c", "-o", "-"},
       "-o -: standard output takes the CSV of --point only; NetCDF is written to a file (-o OUT.nc; ./- for a file "
       "named -)"},
      {{"f.r2c", "--point", "10"},
       "--point \"10\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--point", "10,95"},
       "--point \"10,95\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--point", "10,4,5"},
       "--point \"10,4,5\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--point", "inf,4"},
       "--point \"inf,4\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--point", " 10,4"},
       "--point \" 10,4\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--point", "+-10,4"},
       "--point \"+-10,4\": expected LON,LAT: two numbers of degrees, the latitude from -90 to 90"},
      {{"f.r2c", "--step", "0"}, "--step \"0\": expected a whole number of hours"},
      {{"f.r2c", "--step", "1.5"}, "--step \"1.5\": expected a whole number of hours"},
      {{"f.r2c", "--year", "20x7"}, "--year \"20x7\": expected a year from 1 to 9999"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    const std::string shown = testing::PrintToString(c.args);
    // This is an ASSERT so that std::get below cannot throw on a parse that succeeded.
    ASSERT_TRUE(std::holds_alternative<quillmere::UsageError>(parsed)) << shown;
    EXPECT_EQ(std::get<quillmere::UsageError>(parsed).message, c.message) << shown;
  }
}

}  // namespace
}  // namespace r2c_export_test
