#include "dump_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<wgrib::DumpOptions> parse(const std::vector<const char*>& args) {
  return wgrib::parse_dump_options(args);
}

TEST(DumpOptions, AcceptsTheConverterInvocation) {
  for (const char* file : {"in.grb", "./2017/pcp.grb", "/abs/path.grib"}) {
    const auto options = parse({file, "-d", "all", "-text", "-o", "dump.txt"});
    ASSERT_TRUE(options) << file;
    EXPECT_EQ(options->input, file);
    EXPECT_EQ(options->output, "dump.txt");
  }
}

TEST(DumpOptions, RejectsAnyOtherArgumentList) {
  const std::vector<std::vector<const char*>> rejected = {
      {},
      {"in.grb"},
      {"in.grb", "-d", "all", "-text", "-o"},
      {"in.grb", "-d", "all", "-text", "-o", "out", "extra"},
      {"in.grb", "-text", "-d", "all", "-o", "out"},
      {"-d", "all", "-text", "-o", "out", "in.grb"},
      {"in.grb", "-d", "1", "-text", "-o", "out"},
      {"in.grb", "-d", "all", "-bin", "-o", "out"},
      {"in.grb", "-d", "all", "-text", "-O", "out"},
      {"", "-d", "all", "-text", "-o", "out"},
      {"in.grb", "-d", "all", "-text", "-o", ""},
  };
  for (const auto& args : rejected) {
    std::string shown;
    for (const char* arg : args) {
      shown += std::string(" '") + arg + "'";
    }
    EXPECT_FALSE(parse(args)) << shown;
  }
}

TEST(DumpOptions, UsageShowsTheAcceptedForm) {
  EXPECT_NE(wgrib::usage_text().find("wgrib FILE -d all -text -o OUT"), std::string::npos);
}

}  // namespace
