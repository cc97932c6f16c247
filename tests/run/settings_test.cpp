// quillmere's settings as main reads them from the environment: each under its own name, an
// unset or empty one as none.
#include "run/settings.h"

#include <gtest/gtest.h>

#include "support/setting_table.h"

namespace quillmere::run {
namespace {

// The record-check mode is warn only for the exact word "warn", and anything else gives stop. An
// empty FORT888 counts as unset and keeps "fort.888". A SOURCE_DATE_EPOCH that is not a number
// gives none, while "0" is kept as 0.
TEST(Settings, EachIsReadUnderItsOwnName) {
  struct Case {
    std::map<std::string, std::string> environment;
    RecordCheckMode record_check;
    const char* frame_lines;
    const char* probe_lines;
    std::optional<long long> source_date_epoch;
  };
  const auto stop = RecordCheckMode::stop;
  const Case cases[] = {
      {{}, stop, "fort.888", "fort.777", std::nullopt},
      {{{"QUILLMERE_RECORD_CHECK", "warn"}}, RecordCheckMode::warn, "fort.888", "fort.777", std::nullopt},
      // The mode is the one word, exactly.
      {{{"QUILLMERE_RECORD_CHECK", "WARN"}}, stop, "fort.888", "fort.777", std::nullopt},
      {{{"QUILLMERE_RECORD_CHECK", "warn "}}, stop, "fort.888", "fort.777", std::nullopt},
      {{{"QUILLMERE_RECORD_CHECK", "1"}}, stop, "fort.888", "fort.777", std::nullopt},
      {{{"FORT888", "/dev/null"}}, stop, "/dev/null", "fort.777", std::nullopt},
      {{{"FORT777", "run/probes.txt"}, {"FORT888", ""}}, stop, "fort.888", "run/probes.txt", std::nullopt},
      {{{"SOURCE_DATE_EPOCH", "1722429296"}}, stop, "fort.888", "fort.777", 1722429296},
      {{{"SOURCE_DATE_EPOCH", "yesterday"}}, stop, "fort.888", "fort.777", std::nullopt},
      {{{"QUILLMERE_RECORD_CHECK", "warn"}, {"FORT888", "a"}, {"FORT777", "b"}, {"SOURCE_DATE_EPOCH", "0"}},
       RecordCheckMode::warn,
       "a",
       "b",
       0},
  };
  for (const Case& c : cases) {
    // Settings are read from the case's own map through setting_table, so the process environment
    // has no effect on the result.
    const Settings settings = read_settings(testing::setting_table(c.environment));
    // The cases share one loop, so each failure is labelled with the environment that produced it.
    SCOPED_TRACE(::testing::PrintToString(c.environment));
    EXPECT_EQ(settings.record_check, c.record_check);
    EXPECT_EQ(settings.side_files.frame_lines, c.frame_lines);
    EXPECT_EQ(settings.side_files.probe_lines, c.probe_lines);
    EXPECT_EQ(settings.source_date_epoch, c.source_date_epoch);
  }
}

}  // namespace
}  // namespace quillmere::run
