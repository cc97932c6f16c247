/*
 * Tests the reader of free-form configuration records and the record source beneath it. Input puts
 * an in-memory RecordSource and a FreeFormReader over it into one object. Each test calls read()
 * with one or more ReadItem targets and checks the returned status, the targets, and the reader's
 * record_number(), bad_value(), items_read() and after_value(). Most tests are tables whose
 * targets start at a marker value, so a target the read left alone keeps its marker. The
 * RecordFile tests write a real file to check records split across the source's read blocks and
 * the limit on a record's length.
 */
#include "text/free_form_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/program_run.h"
#include "text/parse_number.h"
#include "text/record_source.h"

namespace quillmere::text {
namespace {

// A reader over in-memory records.
struct Input {
  // Members are built in declaration order, so `source` exists before `reader` is constructed from
  // it. Swapping the two declarations would hand the reader a source not yet built.
  explicit Input(std::string_view text) : source(RecordSource::from_text("quillmere.cfg", text)), reader(source) {}
  RecordSource source;
  FreeFormReader reader;
};

// Statuses are compared as names, so a failing expectation prints "syntax" rather than a number.
// "?" covers any value outside the three enumerators.
const char* name(ReadStatus s) {
  switch (s) {
    case ReadStatus::ok: return "ok";
    case ReadStatus::end_of_file: return "end_of_file";
    case ReadStatus::syntax: return "syntax";
  }
  return "?";
}

// One read of three integers that start at -1.
struct IntegersCase {
  // The text, the status read() must return, and the expected values of the three targets, where
  // -1 means the read did not touch that target.
  std::string_view text;
  ReadStatus status;
  std::int32_t a, b, c;
};

TEST(FreeFormReader, IntegerRecords) {
  constexpr auto ok = ReadStatus::ok;
  constexpr auto eof = ReadStatus::end_of_file;
  constexpr auto bad = ReadStatus::syntax;
  // A failing value stops the read with the earlier targets already set: "1 6.0 3" sets 1 and then
  // reports syntax. "2* 8" is a repeat with no value, which counts as two nulls, so the 8 lands in
  // the third target.
  const IntegersCase cases[] = {
      // Separators.
      {"1 2 3", ok, 1, 2, 3},
      {"1\t2\t\t3", ok, 1, 2, 3},
      {"1,2,3", ok, 1, 2, 3},
      {"  1 ,  2 ,3  ", ok, 1, 2, 3},
      {"1, 2, 3,", ok, 1, 2, 3},
      // Nulls keep the old value.
      {"1,,3", ok, 1, -1, 3},
      {",2,3", ok, -1, 2, 3},
      {",,3", ok, -1, -1, 3},
      {"1 ,, 3", ok, 1, -1, 3},
      // A slash ends the read.
      {"1 2 / 3", ok, 1, 2, -1},
      {"1/", ok, 1, -1, -1},
      {"/ 1 2 3", ok, -1, -1, -1},
      // Repeats.
      {"3*7", ok, 7, 7, 7},
      {"2*7 8", ok, 7, 7, 8},
      {"5*1", ok, 1, 1, 1},
      {"2* 8", ok, -1, -1, 8},
      {"2*,8", ok, -1, -1, 8},
      {"1 2*", ok, 1, -1, -1},
      // Values run on over record ends, empty records yield nothing.
      {"1\n2\n3", ok, 1, 2, 3},
      {"1\n\n\n  \n2 3", ok, 1, 2, 3},
      {"1\r\n2\r\n3\r\n", ok, 1, 2, 3},
      // The rest of the record after the last item is skipped, comments included.
      {"1 2 3 4 5", ok, 1, 2, 3},
      {"1 2 3   grid size and step", ok, 1, 2, 3},
      // Signs and range.
      {"+1 -2 +0", ok, 1, -2, 0},
      {"2147483647 -2147483648 0", ok, 2147483647, -2147483648, 0},
      // End of file before all items: the ones read keep their values.
      {"", eof, -1, -1, -1},
      {"\n\n", eof, -1, -1, -1},
      {"1 2\n", eof, 1, 2, -1},
      // Values that are not integers.
      {"1 6.0 3", bad, 1, -1, -1},
      {"12abc", bad, -1, -1, -1},
      {"2147483648", bad, -1, -1, -1},
      {"-2147483649", bad, -1, -1, -1},
      {"1e3", bad, -1, -1, -1},
      {"+-5", bad, -1, -1, -1},
      {"-", bad, -1, -1, -1},
      {"'7'", bad, -1, -1, -1},
      {"abc", bad, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    Input in(c.text);
    // The third target is named d because c is the loop's case.
    std::int32_t a = -1, b = -1, d = -1;
    const ReadItem items[] = {ReadItem::of(a), ReadItem::of(b), ReadItem::of(d)};
    EXPECT_STREQ(name(in.reader.read(items)), name(c.status));
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(d, c.c);
  }
}

// One read of a 16-character text and a 2-character text.
TEST(FreeFormReader, TextRecords) {
  // Targets start as "old" and "zz". A target the read left alone keeps that text unpadded, which
  // tells it apart from an assigned one, since assigned texts are cut or blank-padded to the
  // item's length.
  struct Case {
    std::string_view text;
    ReadStatus status;
    std::string projection, code;
  } const cases[] = {
      {"LATLONG NW", ReadStatus::ok, "LATLONG         ", "NW"},
      {"GEOGRAPHIC\tdK", ReadStatus::ok, "GEOGRAPHIC      ", "dK"},
      {"abc,de", ReadStatus::ok, "abc             ", "de"},
      // Cut to the item's length, padded with blanks.
      {"ABCDEFGHIJKLMNOPQRSTU NWX", ReadStatus::ok, "ABCDEFGHIJKLMNOP", "NW"},
      {"x N", ReadStatus::ok, "x               ", "N "},
      // Quoted: blanks, commas and slashes are part of the text; a doubled delimiter is one.
      {"'UTM zone 17' NW", ReadStatus::ok, "UTM zone 17     ", "NW"},
      {"\"UTM, 17/N\" 'N'", ReadStatus::ok, "UTM, 17/N       ", "N "},
      {"'it''s' \"a\"\"\"", ReadStatus::ok, "it's            ", "a\""},
      {"\"x'y\" 'p\"'", ReadStatus::ok, "x'y             ", "p\""},
      {"'' NW", ReadStatus::ok, "                ", "NW"},
      {"'a quoted text longer than sixteen' NW", ReadStatus::ok, "a quoted text lo", "NW"},
      // A quoted text may go on in the next record; the record end adds nothing.
      {"'two\nlines' NW", ReadStatus::ok, "twolines        ", "NW"},
      // Nulls, slash and repeats work for texts too.
      {",NW", ReadStatus::ok, "old", "NW"},
      {"abc/de", ReadStatus::ok, "abc             ", "zz"},
      {"2*'ab'", ReadStatus::ok, "ab              ", "ab"},
      {"'unterminated", ReadStatus::end_of_file, "old", "zz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    Input in(c.text);
    std::string projection = "old", code = "zz";
    // The item lengths are 16 and 2. For example, "ABCDEFGHIJKLMNOPQRSTU NWX" keeps the first 16
    // and the first 2 characters of its tokens.
    const ReadItem items[] = {ReadItem::of(projection, 16), ReadItem::of(code, 2)};
    EXPECT_STREQ(name(in.reader.read(items)), name(c.status));
    EXPECT_EQ(projection, c.projection);
    EXPECT_EQ(code, c.code);
  }
}

// One read of one real that starts at -7, through the complete path.
TEST(FreeFormReader, RealRecords) {
  // kMax is the largest finite float. "3.4028235e38" rounds to it, while "1e39" lies beyond it and
  // is a syntax error rather than an infinity. Values too small for a float round to zero with
  // status ok.
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    std::string_view text;
    ReadStatus status;
    float value;
  } const cases[] = {
      {"273.15", ReadStatus::ok, 273.15f},
      {"  -179.875  xOrigin", ReadStatus::ok, -179.875f},
      {"45", ReadStatus::ok, 45.0f},
      {"+5", ReadStatus::ok, 5.0f},
      {".5", ReadStatus::ok, 0.5f},
      {"5.", ReadStatus::ok, 5.0f},
      {"-.5", ReadStatus::ok, -0.5f},
      {"1e3", ReadStatus::ok, 1000.0f},
      {"1E3", ReadStatus::ok, 1000.0f},
      {"1.5d3", ReadStatus::ok, 1500.0f},
      {"1.5D+3", ReadStatus::ok, 1500.0f},
      {"25e-2", ReadStatus::ok, 0.25f},
      {"1d-3", ReadStatus::ok, 0.001f},
      {"1.0000001", ReadStatus::ok, 1.0000001f},  // the nearest float, 1 + 2^-23
      {"16777217", ReadStatus::ok, 16777216.0f},  // halfway: to the even neighbour
      {"123456789012345678901234567890", ReadStatus::ok, 1.2345679e29f},
      {"3.4028235e38", ReadStatus::ok, kMax},
      {"1e-45", ReadStatus::ok, std::numeric_limits<float>::denorm_min()},
      {"1e-50", ReadStatus::ok, 0.0f},  // too small rounds to zero
      {"1e-400", ReadStatus::ok, 0.0f},
      {"3*2.5", ReadStatus::ok, 2.5f},
      {",", ReadStatus::ok, -7.0f},
      {"1e39", ReadStatus::syntax, -7.0f},
      {"-1e39", ReadStatus::syntax, -7.0f},
      {"1e400", ReadStatus::syntax, -7.0f},
      {"1e", ReadStatus::syntax, -7.0f},
      {"1e+", ReadStatus::syntax, -7.0f},
      {"e5", ReadStatus::syntax, -7.0f},
      {".", ReadStatus::syntax, -7.0f},
      {"1.2.3", ReadStatus::syntax, -7.0f},
      {"abc", ReadStatus::syntax, -7.0f},
      {"inf", ReadStatus::syntax, -7.0f},
      {"-inf", ReadStatus::syntax, -7.0f},
      {"nan", ReadStatus::syntax, -7.0f},
      {"0x10", ReadStatus::syntax, -7.0f},
      {"'5'", ReadStatus::syntax, -7.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    Input in(c.text);
    float value = -7.0f;
    const ReadItem item = ReadItem::of(value);
    // A one-item span goes through the complete path; read(float&), the one-number path, is
    // checked against this path further down.
    EXPECT_STREQ(name(in.reader.read(std::span<const ReadItem>(&item, 1))), name(c.status));
    // Bit patterns are compared because EXPECT_EQ on floats would take -0 for 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.value)) << value;
  }
}

// "-0", and "-1e-50", which underflows, must both give negative zero. Negative zero compares equal
// to 0.0f, so signbit is what tells the cases apart.
TEST(FreeFormReader, SignOfZeroIsKept) {
  Input in("-0\n-1e-50\n0");
  float v = 1.0f;
  ASSERT_EQ(in.reader.read(v), ReadStatus::ok);
  EXPECT_TRUE(v == 0.0f && std::signbit(v));
  ASSERT_EQ(in.reader.read(v), ReadStatus::ok);
  EXPECT_TRUE(v == 0.0f && std::signbit(v));
  ASSERT_EQ(in.reader.read(v), ReadStatus::ok);
  EXPECT_TRUE(v == 0.0f && !std::signbit(v));
}

// Whatever a read leaves in its record is dropped, and the next read starts on the following
// record. So "2 3", the "5" after the slash and the two copies left over from "3*5" are never
// read.
TEST(FreeFormReader, EachReadStartsAtTheNextRecord) {
  Input in("1 2 3\n4 / 5\n6\n3*5\n7\n'a b' rest\n8");
  std::int32_t a = 0, b = 0;
  std::string s;
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  const ReadItem two[] = {ReadItem::of(a), ReadItem::of(b)};
  EXPECT_EQ(in.reader.read(two), ReadStatus::ok);  // "4 / 5": b keeps 0
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);  // copies of a repeat do not carry over
  EXPECT_EQ(a, 5);
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(a, 7);
  const ReadItem text[] = {ReadItem::of(s, 4)};
  EXPECT_EQ(in.reader.read(text), ReadStatus::ok);
  // The quoted "a b" keeps its inner blank and is padded to the item's length of 4, and " rest" is
  // dropped with the record.
  EXPECT_EQ(s, "a b ");
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(in.reader.read(a), ReadStatus::end_of_file);
  // A read that meets end of file leaves the target at the previous read's 8.
  EXPECT_EQ(a, 8);
}

// Thirteen records: a blank record 4 that is skipped, CR LF on every record but the last, and
// comments after the values. "1.0D0" uses a D exponent, and "NWX" is cut to the item's two
// characters.
TEST(FreeFormReader, ConfigurationFileWithCommentsBlankLinesAndCarriageReturns) {
  Input in(
      "-179.875   xOrigin\r\n"
      "-89.875, yOrigin\r\n"
      "1440  xcount\r\n"
      "\r\n"
      "720   ycount\r\n"
      "0.25\r\n"
      "0.25\r\n"
      "'LAT LONG'  projection\r\n"
      "WGS84\r\n"
      "6     time step in hours\r\n"
      "1.0D0\r\n"
      "NWX\r\n"
      "dK");  // the last record has no line end
  float x0 = 0, y0 = 0, dx = 0, dy = 0, scale = 0;
  std::int32_t nx = 0, ny = 0, dt = 0;
  std::string projection, ellipsoid, domain, kelvin;
  // Texts need a length, so they are read as one-item spans, while numbers use read()'s one-target
  // overload.
  auto one = [&](ReadItem item) { return in.reader.read(std::span<const ReadItem>(&item, 1)); };
  EXPECT_EQ(in.reader.read(x0), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(y0), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(nx), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(ny), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(dx), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(dy), ReadStatus::ok);
  EXPECT_EQ(one(ReadItem::of(projection, 16)), ReadStatus::ok);
  EXPECT_EQ(one(ReadItem::of(ellipsoid, 16)), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(dt), ReadStatus::ok);
  EXPECT_EQ(in.reader.read(scale), ReadStatus::ok);
  EXPECT_EQ(one(ReadItem::of(domain, 2)), ReadStatus::ok);
  EXPECT_EQ(one(ReadItem::of(kelvin, 2)), ReadStatus::ok);
  // Thirteen counts the blank record and the last record, which has no line end.
  EXPECT_EQ(in.reader.record_number(), 13);

  EXPECT_EQ(x0, -179.875f);
  EXPECT_EQ(y0, -89.875f);
  EXPECT_EQ(nx, 1440);
  EXPECT_EQ(ny, 720);
  EXPECT_EQ(dx, 0.25f);
  EXPECT_EQ(dy, 0.25f);
  EXPECT_EQ(projection, "LAT LONG        ");
  EXPECT_EQ(ellipsoid, "WGS84           ");
  EXPECT_EQ(dt, 6);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(domain, "NW");
  EXPECT_EQ(kelvin, "dK");
}

// After a failure, record_number() is the record holding the bad token, and bad_value() is that
// token alone, without the text after its blank.
TEST(FreeFormReader, FailuresTellTheRecordAndTheValue) {
  Input in("1\n\n  abc  def\n7 6.5\n");
  std::int32_t a = 0;
  EXPECT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(in.reader.record_number(), 1);
  // The failing "abc" leaves a at 1 from the earlier read.
  EXPECT_EQ(in.reader.read(a), ReadStatus::syntax);  // skips the empty record 2
  EXPECT_EQ(in.reader.record_number(), 3);
  EXPECT_EQ(in.reader.bad_value(), "abc");
  EXPECT_EQ(a, 1);

  std::int32_t b = 0;
  const ReadItem two[] = {ReadItem::of(a), ReadItem::of(b)};
  // In "7 6.5", the first target is set to 7 before "6.5" fails the second.
  EXPECT_EQ(in.reader.read(two), ReadStatus::syntax);
  EXPECT_EQ(in.reader.record_number(), 4);
  EXPECT_EQ(in.reader.bad_value(), "6.5");
  EXPECT_EQ(a, 7);

  // The line end after "7 6.5" closes record 4 and starts no record 5, so end of file leaves
  // record_number() at 4.
  EXPECT_EQ(in.reader.read(a), ReadStatus::end_of_file);
  EXPECT_EQ(in.reader.record_number(), 4);
  EXPECT_EQ(in.reader.source_name(), "quillmere.cfg");

  // A multi-item read that runs out of records.
  Input short_input("1 2\n\n");
  std::int32_t v[3] = {0, 0, 0};
  const ReadItem three[] = {ReadItem::of(v[0]), ReadItem::of(v[1]), ReadItem::of(v[2])};
  // The records are "1 2" and an empty one: two targets are set, the third keeps 0, and
  // record_number() is 2.
  EXPECT_EQ(short_input.reader.read(three), ReadStatus::end_of_file);
  EXPECT_EQ(short_input.reader.record_number(), 2);
  EXPECT_EQ(v[1], 2);
}

// The end of the file tells whether it cut a read short: a clean end leaves nothing but blanks
// and empty records, a read cut short has taken some of its items (the dump's frame headers).
TEST(FreeFormReader, EndOfFileTellsHowManyItemsWereRead) {
  // items_read() counts the items the read had taken when the file ended, with nulls and repeats
  // counted. "," counts one null, "2*" counts two, and the unterminated "'3" counts one begun
  // item. Blanks and empty records count nothing.
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},   {"\n\n", 0}, {"  \t\n \r\n", 0}, {"3", 1},   {"3\n", 1}, {"3\n\n  \n", 1},
      {"3,", 1}, {",", 1},    {"2*", 2},          {"2*5", 2}, {"'3", 1},  {"3 '2\n", 2},
  };
  for (const auto& [text, items] : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << text << '"');
    Input in(text);
    std::int32_t a = -1, b = -1, c = -1;
    const ReadItem three[] = {ReadItem::of(a), ReadItem::of(b), ReadItem::of(c)};
    ASSERT_EQ(in.reader.read(three), ReadStatus::end_of_file);
    EXPECT_EQ(in.reader.items_read(), items);
  }
  // After a complete read, the next read's clean end is told as such.
  Input in("3 2\n1\n\n");
  std::int32_t a = 0, b = 0;
  const ReadItem two[] = {ReadItem::of(a), ReadItem::of(b)};
  ASSERT_EQ(in.reader.read(two), ReadStatus::ok);
  float v = 0;
  ASSERT_EQ(in.reader.read(v), ReadStatus::ok);
  // The "1" went to the float read, so this read meets only an empty record. items_read() is 0
  // here, not the 2 of the first read.
  ASSERT_EQ(in.reader.read(two), ReadStatus::end_of_file);
  EXPECT_EQ(in.reader.items_read(), 0u);
}

// What followed the last value of a read in its record, as written: where a configuration
// value was cut short by a separator ("1,000"), the rest of the number is there to be seen.
TEST(FreeFormReader, TextAfterTheValueIsKeptAsWritten) {
  // after_value() is the record's text after the token of the read's last value, starting with the
  // separator. An unquoted text stops at the comma of "1,000", leaving ",000". A quoted value ends
  // at its closing quote. A null or a slash takes no value and leaves after_value() empty. The CR
  // of a CR LF record is not part of it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1,000", ",000"},
      {"1 000 000  scale", " 000 000  scale"},
      {"1.0   scale factor\n", "   scale factor"},
      {"\n\n  7\t c\r\n", "\t c"},
      {"'LAT LONG' projection", " projection"},
      {"3*7 x", " x"},
      {"5", ""},
      {", 9", ""},  // a null: no value taken
      {"/ 9", ""},
  };
  for (const auto& [text, after] : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << text << '"');
    Input in(text);
    std::string value;
    const ReadItem item = ReadItem::of(value, 16);
    ASSERT_EQ(in.reader.read(std::span<const ReadItem>(&item, 1)), ReadStatus::ok);
    EXPECT_EQ(in.reader.after_value(), after);
  }
  // The text of the latest read only.
  Input in("1,000\n,\n");
  std::int32_t a = 0;
  ASSERT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(in.reader.after_value(), ",000");
  // The second read is a null, which empties what the first read left.
  ASSERT_EQ(in.reader.read(a), ReadStatus::ok);
  EXPECT_EQ(in.reader.after_value(), "");
}

// The one-number-per-record path must give exactly what the complete path gives: value bits,
// status, record number and the failing text, record after record.
TEST(FreeFormReader, FastPathForOneRealAgreesWithTheCompletePath) {
  // One case per record: values ended by a blank, a comma or a slash, plus repeats, nulls, an
  // empty record and a blank one, underflow, overflow, halfway rounding, and tokens that must
  // fail.
  const std::vector<std::string> records = {
      "  273.15",
      "9.999e+20",
      "1e-05",
      "-0",
      ".5",
      "5.",
      "-.5",
      "1.5d3",
      "1.5D-3",
      "3*2.5",
      "273.1 274.2",
      "7,",
      "8/",
      "",
      "+5",
      "\t42\t",
      "  -12.5e-3  a comment",
      "1,5",
      ",7",
      "/",
      "5*",
      "'3'",
      "1e",
      "1e-50",
      "-1e-50",
      "1e39",
      "3.4028236e38",
      "1.00000005960464477539",
      "16777217",
      "1e5x",
      "0x10",
      "-",
      "-.",
      "nan",
      "inf",
      "-inf",
      "1..2",
      "5*3",
      "00012",
      "1 2 3",
      "  ",
      "-9.999e-1",
  };
  std::string text;
  for (const auto& r : records) text += r + "\n";

  // Two readers over the same text are advanced in step. One reads with read(float&) and the other
  // with a one-item span, and they must agree after every read.
  Input fast(text);
  Input full(text);
  for (int step = 0;; ++step) {
    // The trace names the record after the last one the complete reader reached. An empty record
    // in between makes the read start one record further on.
    SCOPED_TRACE(::testing::Message() << "read " << step << ", record " << full.reader.record_number() + 1);
    float by_fast = -7.0f;
    float by_full = -7.0f;
    const ReadStatus fast_status = fast.reader.read(by_fast);
    const ReadItem item = ReadItem::of(by_full);
    const ReadStatus full_status = full.reader.read(std::span<const ReadItem>(&item, 1));
    ASSERT_STREQ(name(fast_status), name(full_status));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(by_fast), std::bit_cast<std::uint32_t>(by_full))
        << by_fast << " vs " << by_full;
    EXPECT_EQ(fast.reader.record_number(), full.reader.record_number());
    EXPECT_EQ(fast.reader.bad_value(), full.reader.bad_value());
    // Statuses were asserted equal above, so when the complete path ends the fast path has ended
    // too. The step bound stops a reader that never reaches end of file.
    if (full_status == ReadStatus::end_of_file) break;
    ASSERT_LT(step, 100);
  }
}

// "\n+5" skips an empty record first, and "273.1 274.2" and "3*2.5" take only their first value.
TEST(FreeFormReader, FastPathValues) {
  struct Case {
    std::string_view text;
    float value;
  } const cases[] = {
      {"  273.15", 273.15f}, {"9.999e+20", 9.999e+20f}, {"1e-05", 1e-05f}, {".5", 0.5f},
      {"5.", 5.0f},          {"273.1 274.2", 273.1f},   {"7,", 7.0f},      {"8/", 8.0f},
      {"\n+5", 5.0f},        {"1.5d3", 1500.0f},        {"3*2.5", 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    Input in(c.text);
    float v = -7.0f;
    EXPECT_EQ(in.reader.read(v), ReadStatus::ok);
    EXPECT_EQ(v, c.value);
  }
}

// A token is accepted only when all of it is a number: a trailing blank, a separator or a leftover
// suffix makes it fail. A failure leaves the target unchanged.
TEST(FreeFormNumbers, ParseFunctionsTakeWholeTokensOnly) {
  std::int32_t i = 9;
  EXPECT_TRUE(parse_integer("+12", i));
  EXPECT_EQ(i, 12);
  for (std::string_view t : {"", "+", "12 ", "1_000", "0x1"}) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(parse_integer(t, i));
  }
  EXPECT_EQ(i, 12);  // unchanged by failures

  float f = 9.0f;
  EXPECT_TRUE(parse_real("-2.5E-1", f));
  EXPECT_EQ(f, -0.25f);
  // "d3" has an exponent with no digits before it.
  for (std::string_view t : {"", "+", "1e5 ", "1,5", "1e5e5", "d3"}) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(parse_real(t, f));
  }
  EXPECT_EQ(f, -0.25f);
}

// Records from a real file, read in blocks of 1 MiB.
class RecordFile : public ::testing::Test {
 protected:
  void write(const std::string& content) {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  // folder_ is declared before path_, so it exists when path_'s initialiser calls file(). Each
  // test gets its own folder.
  quillmere::testing::WorkFolder folder_;
  std::string path_ = folder_.file("temp.txt");
};

TEST_F(RecordFile, RecordsStraddlingBlockBoundariesComeBackWhole) {
  std::vector<std::string> expected;
  std::string content;
  auto add = [&](std::string record, bool crlf) {
    content += record + (crlf ? "\r\n" : "\n");
    expected.push_back(std::move(record));
  };
  // Many short records of varying length, some with CR LF, then a few long ones so that
  // boundaries fall inside records, inside CR LF pairs and on record starts.
  std::uint32_t state = 12345;
  // state drives a fixed-seed linear congruential generator, so the content and where its
  // boundaries fall are the same on every run.
  bool split_line_end = false;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  while (content.size() < 3 * kBlock) {
    state = state * 1103515245u + 12345u;
    // Each record starts with its own number and a colon, so a record out of place shows in its
    // text.
    std::string record = std::to_string(expected.size() + 1) + ":";
    // Every 5000th record is 600000 bytes or more and crosses a block boundary. The others carry 0
    // to 299 letters.
    if (expected.size() % 5000 == 4999) {
      record.append(600000 + expected.size(), 'L');
    } else {
      record.append((state >> 8) % 300, static_cast<char>('a' + expected.size() % 26));
    }
    // Before any record that would reach the first block's last byte, a filler of C's brings the
    // content to kBlock - 1 bytes, so the filler's CR sits at offset kBlock - 1 and its LF at
    // kBlock. Each earlier record was added only when this check failed, so content is still below
    // kBlock - 1 here and the filler has at least one byte.
    if (!split_line_end && content.size() + record.size() + 2 >= kBlock - 1) {
      // The first block ends between the CR and the LF of this record.
      add(std::string(kBlock - 1 - content.size(), 'C'), true);
      split_line_end = true;
    }
    // Bit 16 of state chooses between CR LF and LF alone.
    add(std::move(record), (state & 0x10000) != 0);
  }
  // Two empty records, one ended by each kind of line end.
  add("", true);
  add("", false);
  // And a last record without a line end.
  content += "last record";
  expected.push_back("last record");
  ASSERT_EQ(content.substr(kBlock - 1, 2), "\r\n");
  write(content);

  RecordSource source = RecordSource::open(path_);
  std::string_view record;
  std::size_t n = 0;
  // Records come back without their line ends, and record_number() counts each record returned.
  while (source.next_record(record)) {
    ASSERT_LT(n, expected.size());
    ASSERT_EQ(record, expected[n]) << "record " << n + 1;
    ++n;
    ASSERT_EQ(source.record_number(), static_cast<std::int64_t>(n));
  }
  EXPECT_EQ(n, expected.size());
  // Asking again after the end still returns false.
  EXPECT_FALSE(source.next_record(record));
}

// A record of kMaxRecord bytes is returned, and one byte more throws quillmere::Error. That error
// names the file, and its position() is the number of the overlong record, here 4.
TEST_F(RecordFile, RecordOfOneMebibyteIsTheLongestAccepted) {
  const std::string longest(RecordSource::kMaxRecord, 'x');
  write("a\n" + longest + "\nb\n" + longest + "y\nc\n");
  RecordSource source = RecordSource::open(path_);
  std::string_view record;
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record, "a");
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record.size(), RecordSource::kMaxRecord);
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record, "b");
  try {
    source.next_record(record);
    FAIL() << "a record of 1 MiB + 1 byte was accepted";
  } catch (const quillmere::Error& e) {
    EXPECT_EQ(e.file(), path_);
    EXPECT_EQ(e.position(), 4);
  }
}

// The CR of a CR LF does not count toward the limit, and a lone CR at the end of the file is
// dropped as a line end.
TEST_F(RecordFile, LongestRecordMayEndWithCarriageReturnLineFeed) {
  const std::string longest(RecordSource::kMaxRecord, 'x');
  write(longest + "\r\n" + "b\r\n" + longest + "\r");
  RecordSource source = RecordSource::open(path_);
  std::string_view record;
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record.size(), RecordSource::kMaxRecord);
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record, "b");
  ASSERT_TRUE(source.next_record(record));
  EXPECT_EQ(record.size(), RecordSource::kMaxRecord);
  EXPECT_FALSE(source.next_record(record));
}

// Without a line end, the overlong record is only ended by the end of the file, and it still
// throws.
TEST_F(RecordFile, OverlongLastRecordWithoutLineEndIsAnError) {
  write("a\n" + std::string(RecordSource::kMaxRecord + 1, 'x'));
  RecordSource source = RecordSource::open(path_);
  std::string_view record;
  ASSERT_TRUE(source.next_record(record));
  EXPECT_THROW(source.next_record(record), quillmere::Error);
}

TEST_F(RecordFile, TwoMebibyteRecordIsAnError) {
  // 2u << 20 is 2 MiB, twice the block, so the record covers at least one whole block. The error
  // reports record 2 and names the file.
  write("header\n" + std::string(2u << 20, '7') + "\nnext\n");
  RecordSource source = RecordSource::open(path_);
  std::string_view record;
  ASSERT_TRUE(source.next_record(record));
  try {
    source.next_record(record);
    FAIL() << "a 2 MiB record was accepted";
  } catch (const quillmere::Error& e) {
    EXPECT_EQ(e.position(), 2);
    EXPECT_NE(e.report().find(path_), std::string::npos) << e.report();
  }
}

// Opening a missing file throws, and the report contains the path.
TEST_F(RecordFile, MissingFileIsAnErrorNamingIt) {
  try {
    RecordSource::open(path_);
    FAIL() << "opened a missing file";
  } catch (const quillmere::Error& e) {
    EXPECT_NE(e.report().find(path_), std::string::npos) << e.report();
  }
}

TEST(RecordSource, InMemoryRecordsEndAtLineFeedWithOptionalCarriageReturn) {
  // A CR is a line end only before a LF or at the end of the text: "b\rc" keeps its CR, "\r\n"
  // alone is an empty record, and "last\r" loses its CR.
  RecordSource source = RecordSource::from_text("mem", "a\r\n\nb\rc\n\r\nlast\r");
  std::vector<std::string> got;
  std::string_view record;
  while (source.next_record(record)) got.emplace_back(record);
  const std::vector<std::string> expected = {"a", "", "b\rc", "", "last"};
  EXPECT_EQ(got, expected);
  // A call that finds no record leaves record_number() at the last record returned, 5. Empty text
  // yields no record at all, not one empty record.
  EXPECT_EQ(source.record_number(), 5);

  RecordSource empty = RecordSource::from_text("mem", "");
  EXPECT_FALSE(empty.next_record(record));
  EXPECT_EQ(empty.record_number(), 0);
}

}  // namespace
}  // namespace quillmere::text
