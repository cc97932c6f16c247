// The run's names from its argument: the year and the key from the input's file name, the
// input as the decoder is to be given it.
#include "run/run_names.h"

#include <gtest/gtest.h>

namespace quillmere::run {
namespace {

TEST(RunNames, TheYearAndTheKeyComeFromTheFileName) {
  const std::string long_folder = "/data/" + std::string(80, 'f') + "/";
  struct Case {
    std::string argument;
    std::string input, APP, date_Key, frame_file, key_place;
  };
  const Case cases[] = {
      {"glb_2017_pcp.grb", "glb_2017_pcp.grb" + std::string(48, ' '), "PCP", "2017    ", "glb_2017_pcp.r2c",
       "argument characters 10 to 12"},
      {"../data/glb_2017_pcp.grb", "../data/glb_2017_pcp.grb", "PCP", "2017    ", "glb_2017_pcp.r2c",
       "characters 10 to 12 of the file name glb_2017_pcp.grb"},
      {"./glb_1999_tmp.grb", "./glb_1999_tmp.grb", "TMP", "1999    ", "glb_1999_tmp.r2c",
       "characters 10 to 12 of the file name glb_1999_tmp.grb"},
      // A path is given whole, however long; a bare name in its first 64 characters, as ever.
      {long_folder + "era_2016_PCP", long_folder + "era_2016_PCP", "PCP", "2016    ", "glb_2016_pcp.r2c",
       "characters 10 to 12 of the file name era_2016_PCP"},
      {"glb_2017_pcp_" + std::string(70, 'a'), "glb_2017_pcp_" + std::string(51, 'a'), "PCP", "2017    ",
       "glb_2017_pcp.r2c", "argument characters 10 to 12"},
      // The folder's characters are not the name's: glb_2017_pcp/ holds no key of the file.
      {"glb_2017_pcp/x.grb", "glb_2017_pcp/x.grb", "   ", "b       ", "", "characters 10 to 12 of the file name x.grb"},
      {"glb_2017_pcp/", "glb_2017_pcp/", "   ", "        ", "", "characters 10 to 12 of the file name "},
  };
  for (const Case& c : cases) {
    const RunNames names = split_argument(c.argument);
    EXPECT_EQ(names.input, c.input) << c.argument;
    EXPECT_EQ(names.APP, c.APP) << c.argument;
    EXPECT_EQ(names.date_Key, c.date_Key) << c.argument;
    EXPECT_EQ(names.frame_file, c.frame_file) << c.argument;
    EXPECT_EQ(name_characters(names, 10, 12), c.key_place) << c.argument;
  }
}

}  // namespace
}  // namespace quillmere::run
