// The warnings at the end of a run, from the configuration and what the steps counted.
#include "run/run_warnings.h"

#include <gtest/gtest.h>

namespace quillmere::run {
namespace {

// Takes the lookup's value outright, so every key a case names must be one the lookup knows.
Variable of_key(const std::string& key) { return variable_of_key(key).value(); }

// Only the two codes the warnings read are set; the rest of the configuration keeps its defaults.
Configuration configuration(const std::string& domain, const std::string& kelvin) {
  Configuration cfg;
  cfg.domain_code = domain;
  cfg.kelvin_code = kelvin;
  return cfg;
}

// Each pairing here is consistent: with "dK" all 10 first-frame values are above 150, and with "
// " all 10 are below 100. "SE" is too far from "NW" to count as a miscased code. For PCP the
// kelvin code is not checked, so "xx" passes without a word.
TEST(RunWarnings, QuietWhenAllIsAsMeant) {
  fields::StepCounts counts;
  counts.values = 100;
  counts.first_frame_values = 10;
  counts.above_150 = 10;  // kelvin, converted
  EXPECT_TRUE(end_of_run_warnings(of_key("TMP"), configuration("NW", "dK"), counts).empty());
  counts.above_150 = 0;
  counts.below_100 = 10;  // degrees C, not converted; and "SE": another order, not a near miss
  EXPECT_TRUE(end_of_run_warnings(of_key("TMP"), configuration("SE", "  "), counts).empty());
  EXPECT_TRUE(end_of_run_warnings(of_key("PCP"), configuration("NW", "xx"), {}).empty());
}

// Percentages come from first_frame_values, not values: 9 of 10 is 90% and 6 of 10 is 60%, though
// values is 30. Miscased codes warn only when they match the real code letter for letter apart
// from case: "nw", "Nw" and "DK" warn, but " N" and " d" do not. When both codes are miscased, the
// domain warning comes first. The PCP case sets "dk" yet expects only the missing-cells line,
// since the kelvin code is ignored for PCP.
TEST(RunWarnings, EachCase) {
  struct Case {
    const char* key;
    const char* domain;
    const char* kelvin;
    fields::StepCounts counts;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"TMP",
       "NW",
       "dK",
       {.values = 10, .first_frame_values = 10, .above_150 = 10, .limited = 3, .limited_missing = 2},
       {"3 temperatures were limited to -100..100 °C; 2 of them were missing cells (9.999e+20 as decoded), written "
        "as 100.00"}},
      {"TMP",
       "NW",
       "  ",
       {.values = 30, .first_frame_values = 10, .above_150 = 9},
       {"90% of the temperatures of frame 1 are above 150 as decoded: they look like kelvin, but the kelvin code is '  "
        "', not "
        "'dK', so they were not converted to °C"}},
      {"TMP",
       "NW",
       "dK",
       {.values = 30, .first_frame_values = 10, .below_100 = 6},
       {"60% of the temperatures of frame 1 are below 100 as decoded: they look like °C already, but the kelvin code "
        "'dK' took "
        "273.15 off them"}},
      {"TMP",
       "nw",
       "dk",
       {.values = 10, .first_frame_values = 10, .above_150 = 9},
       {"the domain code is 'nw', not 'NW': codes are case-sensitive, so it had no effect and the rows were written "
        "in the order of the dump",
        "the kelvin code is 'dk', not 'dK': codes are case-sensitive, so it had no effect and the temperatures were "
        "not converted from kelvin"}},
      {"TMP",
       " N",
       "DK",
       {},
       {"the kelvin code is 'DK', not 'dK': codes are case-sensitive, so it had no effect and the "
        "temperatures were not converted from kelvin"}},
      {"TMP",
       "Nw",
       " d",
       {},
       {"the domain code is 'Nw', not 'NW': codes are case-sensitive, so it had no effect and the "
        "rows were written in the order of the dump"}},
      {"PCP",
       "NW",
       "dk",
       {.frames = 1460, .missing = 35040, .frames_with_missing = 1460},
       {"35040 cells were missing (written as -1.000) in 1460 of 1460 frames; each counts -1 in the yearly total"}},
  };
  // The whole vector is compared, so the number of warnings, their order and their exact wording
  // must all match.
  for (const Case& c : cases) {
    EXPECT_EQ(end_of_run_warnings(of_key(c.key), configuration(c.domain, c.kelvin), c.counts), c.warnings)
        << c.key << " '" << c.domain << "' '" << c.kelvin << "'";
  }
}

}  // namespace
}  // namespace quillmere::run
