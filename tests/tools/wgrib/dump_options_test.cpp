/*
 * Tests wgrib's dump argument parser, which turns each argument list into one alternative of a
 * Command: DumpOptions, a help or version request, or a UsageError whose message must begin with
 * the expected text. It also tests that the usage text names each accepted form.
 */
#include "wgrib/dump_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

wgrib::Command parse(const std::vector<const char*>& args) { return wgrib::parse_dump_options(args); }

// Quotes every argument so a failure shows the exact list parsed, empty strings included:
// {"in.grb", ""} prints as " 'in.grb' ''".
std::string shown(const std::vector<const char*>& args) {
  std::string text;
  for (const char* arg : args) text += std::string(" '") + arg + "'";
  return text;
}

TEST(DumpOptions, TheEverydayFormsInAnyOrder) {
  struct Case {
    std::vector<const char*> args;
    bool short_inventory, dump, header;
    const char* output;
  };
  // Options may come before or after the file name, and without -o the output stays "dump". In the
  // last case -h follows -nh and header comes out true.
  const Case cases[] = {
      {{"in.grb"}, false, false, true, "dump"},
      {{"-s", "in.grb"}, true, false, true, "dump"},
      {{"in.grb", "-d", "all", "-text", "-o", "temp.txt"}, false, true, true, "temp.txt"},
      {{"-d", "all", "-text", "-o", "out", "in.grb"}, false, true, true, "out"},
      {{"in.grb", "-text", "-nh", "-d", "all"}, false, true, false, "dump"},
      {{"in.grb", "-nh", "-h", "-d", "all", "-text", "-s"}, true, true, true, "dump"},
  };
  for (const Case& c : cases) {
    const wgrib::Command command = parse(c.args);
    const auto* options = std::get_if<wgrib::DumpOptions>(&command);
    ASSERT_NE(options, nullptr) << shown(c.args);
    EXPECT_EQ(options->input, "in.grb") << shown(c.args);
    EXPECT_EQ(options->short_inventory, c.short_inventory) << shown(c.args);
    EXPECT_EQ(options->dump, c.dump) << shown(c.args);
    EXPECT_EQ(options->header, c.header) << shown(c.args);
    EXPECT_EQ(options->output, c.output) << shown(c.args);
  }
  // --help is recognised even after a file name has been given.
  EXPECT_TRUE(std::holds_alternative<wgrib::HelpRequest>(parse({"--help"})));
  EXPECT_TRUE(std::holds_alternative<wgrib::HelpRequest>(parse({"in.grb", "--help"})));
  EXPECT_TRUE(std::holds_alternative<wgrib::VersionRequest>(parse({"--version"})));
}

TEST(DumpOptions, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // Empty strings count as arguments: an empty -o value and an empty file name each get their own
  // message, not "no GRIB file given".
  const Case cases[] = {
      {{}, "no GRIB file given"},
      {{"-s"}, "no GRIB file given"},
      {{"in.grb", "-d", "1", "-text"}, "-d takes 'all'"},
      {{"in.grb", "-d"}, "-d takes 'all'"},
      {{"in.grb", "-d", "all", "-o", "out"}, "dumps are written as text only: add -text"},
      {{"in.grb", "-d", "all", "-text", "-o"}, "-o takes the name of the dump file"},
      {{"in.grb", "-d", "all", "-text", "-o", ""}, "-o takes the name of the dump file"},
      {{"in.grb", "-bin"}, "unknown option '-bin'"},
      {{"a.grb", "b.grb"}, "one GRIB file at a time: 'a.grb' and 'b.grb' were given"},
      {{""}, "the GRIB file name is empty"},
  };
  for (const Case& c : cases) {
    const wgrib::Command command = parse(c.args);
    const auto* error = std::get_if<wgrib::UsageError>(&command);
    ASSERT_NE(error, nullptr) << shown(c.args);
    // Only the message's start is compared, so the parser may add detail after it. A message
    // shorter than expected gives a shorter substring and fails.
    EXPECT_EQ(error->message.substr(0, std::string(c.message).size()), c.message) << shown(c.args);
  }
}

TEST(DumpOptions, UsageShowsTheForms) {
  // Each form need only appear somewhere in the usage text; neither the forms' order nor the words
  // around them are checked.
  for (const char* form : {"wgrib FILE ", "wgrib -s FILE", "wgrib FILE -d all -text -o OUT", "--help | --version"}) {
    EXPECT_NE(wgrib::usage_text().find(form), std::string::npos) << form;
  }
}

}  // namespace
