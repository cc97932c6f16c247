// What a record holds: the decoder's words and the octets read as instants or periods, and the
// variable a field's name is known to be.
#include "records/time_range.h"

#include <gtest/gtest.h>

#include "records/field_names.h"

namespace quillmere::records {
namespace {

// Seconds in an hour. The expected starts and ends below are in seconds.
constexpr std::int64_t kHour = 3600;

TEST(TimeRangeWords, ReadAsInstantsOrPeriods) {
  struct Case {
    const char* words;
    bool read;
    Holds holds;
    const char* kind;
    std::int64_t start, end;
  };
  // A bare number counts in hours, "30m" is 1800 seconds and "90s" is 90 seconds. Cases that must
  // not read leave holds, kind and the times unchecked. These include a period running backwards,
  // a range after "instant", and an hour count too large.
  const Case cases[] = {
      {"instant 0", true, Holds::instant, "instant", 0, 0},
      {"instant 264", true, Holds::instant, "instant", 264 * kHour, 264 * kHour},
      {"accum 0-6", true, Holds::period, "accum", 0, 6 * kHour},
      {"accum 0", true, Holds::period, "accum", 0, 0},
      {"avg 0-6", true, Holds::period, "avg", 0, 6 * kHour},
      {"max 6-12", true, Holds::period, "max", 6 * kHour, 12 * kHour},
      {"accum 0-30m", true, Holds::period, "accum", 0, 1800},
      {"accum 0m-30m", true, Holds::period, "accum", 0, 1800},
      {"accum 0-90s", true, Holds::period, "accum", 0, 90},
      {"accum 0-6h", true, Holds::period, "accum", 0, 6 * kHour},
      // Not ours: the classic decoder's words, climatological kinds, nonsense.
      {"12hr fcst", false, Holds::instant, "", 0, 0},
      {"0-6hr acc", false, Holds::instant, "", 0, 0},
      {"avgfc 24", false, Holds::instant, "", 0, 0},
      {"instant 0-6", false, Holds::instant, "", 0, 0},
      {"accum 6-0", false, Holds::instant, "", 0, 0},
      {"accum unknown", false, Holds::instant, "", 0, 0},
      {"accum 0-6x", false, Holds::instant, "", 0, 0},
      {"accum 0-9999999999", false, Holds::instant, "", 0, 0},
      {"accum", false, Holds::instant, "", 0, 0},
      {"", false, Holds::instant, "", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<TimeRange> r = parse_time_range_words(c.words);
    ASSERT_EQ(r.has_value(), c.read) << c.words;
    if (!r) continue;
    EXPECT_EQ(r->holds, c.holds) << c.words;
    EXPECT_EQ(r->kind, c.kind) << c.words;
    EXPECT_EQ(r->start, c.start) << c.words;
    EXPECT_EQ(r->end, c.end) << c.words;
    // And written back the way they are read.
    if (std::string(c.words).find_first_of("hs") == std::string::npos && std::string(c.words) != "accum 0m-30m") {
      EXPECT_EQ(time_range_words(*r), c.words);
    }
  }
}

TEST(TimeRangeOctets, ByTimeRangeAndUnit) {
  struct Case {
    int time_range, p1, p2, unit;
    bool single;  // a single time at all
    Holds holds;
    std::int64_t start, end;
  };
  // Each case is the time range indicator, P1, P2 and the unit octet. In {10, 1, 44, 1}, P1 and P2
  // form one number: 1 × 256 + 44 = 300 hours. In {4, 0, 2, 10}, unit 10 counts 3 hours, so P2 = 2
  // gives 6 hours. In {0, 30, 0, 0}, unit 0 counts minutes, so 30 gives 1800 s. In {0, 200, 0,
  // 254}, unit 254 counts seconds.
  const Case cases[] = {
      {0, 6, 0, 1, true, Holds::instant, 6 * kHour, 6 * kHour},
      {1, 0, 0, 1, true, Holds::instant, 0, 0},
      {10, 1, 44, 1, true, Holds::instant, 300 * kHour, 300 * kHour},
      {4, 0, 2, 10, true, Holds::period, 0, 6 * kHour},
      {3, 0, 1, 2, true, Holds::period, 0, 24 * kHour},
      {5, 6, 12, 1, true, Holds::period, 6 * kHour, 12 * kHour},
      {2, 0, 12, 1, true, Holds::period, 0, 12 * kHour},
      {4, 0, 2, 13, true, Holds::period, 0, 1800},
      {0, 200, 0, 254, true, Holds::instant, 200, 200},
      {0, 30, 0, 0, true, Holds::instant, 1800, 1800},
      {4, 0, 1, 11, true, Holds::period, 0, 6 * kHour},
      {4, 0, 1, 12, true, Holds::period, 0, 12 * kHour},
      {0, 1, 0, 14, true, Holds::instant, 1800, 1800},
      {113, 24, 24, 1, false, Holds::instant, 0, 0},
      {51, 0, 0, 1, false, Holds::instant, 0, 0},
      {6, 1, 2, 1, false, Holds::instant, 0, 0},
      {0, 1, 0, 3, false, Holds::instant, 0, 0},  // a month has no fixed length
      {4, 0, 1, 4, false, Holds::instant, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<TimeRange> r = octet_time_range(c.time_range, c.p1, c.p2, c.unit);
    ASSERT_EQ(r.has_value(), c.single) << "TR=" << c.time_range << " unit " << c.unit;
    if (!r) continue;
    EXPECT_EQ(r->holds, c.holds) << "TR=" << c.time_range;
    EXPECT_EQ(r->start, c.start) << "TR=" << c.time_range;
    EXPECT_EQ(r->end, c.end) << "TR=" << c.time_range;
  }
}

// The cases show names matched regardless of case, as with "tp" and "TP" or "2t" and "2T". An
// empty name, an unknown name or an over-long name gives nullopt and no variable.
TEST(FieldNames, TheTwoFamiliesAnyCaseAndUnknownNames) {
  for (const char* name : {"tp", "TP", "APCP", "prate", "PRATE", "cp", "lsp", "tprate", "mtpr"}) {
    EXPECT_EQ(variable_of_field(name), Variable::precipitation) << name;
  }
  for (const char* name : {"2t", "2T", "TMP", "t", "mx2t6", "TMAX", "skt", "2d"}) {
    EXPECT_EQ(variable_of_field(name), Variable::temperature) << name;
  }
  for (const char* name : {"", "unknown", "z", "msl", "10u", "sf", "a-name-longer-than-sixteen-letters"}) {
    EXPECT_EQ(variable_of_field(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace quillmere::records
