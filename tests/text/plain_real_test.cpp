// The fast path for plain numbers (scan_plain_real, the record loops, FreeFormReader::read_each) against the
// reference: std::from_chars for the value, and read(float&) one record at a time for the
// whole reading, over many random and tricky texts.
#include "text/plain_real.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/vector_unit.h"
#include "text/free_form_reader.h"
#include "text/plain_reals.h"
#include "text/record_source.h"

namespace quillmere::text {
namespace {

bool same_float(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

using detail::PlainRealsLoop;

// The record loops (portable, and the vector ones where they run) on one record: they must
// take it exactly when scan_plain_real does, with the very same value.
void expect_loops_agree(const std::string& record, const char* end, float fast) {
  std::string padded = record + std::string(RecordSource::kReadAhead, '7');
  for (const VectorUnit unit : kVectorUnits) {
    if (!processor_has(unit)) continue;
    const PlainRealsLoop loop = detail::plain_reals_loop(unit);
    const std::string_view name = vector_unit_name(unit);
    float values[1] = {12345.0f};
    std::size_t i = 0;
    const char* after = loop(padded.data(), padded.data() + record.size(), std::span<float>(values), i);
    EXPECT_EQ(i, end == nullptr ? 0u : 1u) << name << " loop, '" << record << "'";
    EXPECT_EQ(after - padded.data(), end == nullptr ? 0 : end - record.data()) << name << " loop, '" << record << "'";
    EXPECT_TRUE(same_float(values[0], end == nullptr ? 12345.0f : fast))
        << name << " loop, '" << record << "': " << std::hexfloat << values[0] << ", scan_plain_real " << fast;
  }
}

// Checks one number text: when the fast path takes it, the value must be from_chars' and
// the whole record consumed; the record loops must agree. Returns whether the fast path took it.
bool check_text(const std::string& number) {
  const std::string record = number + "\n";
  float fast = 12345.0f;
  const char* end = scan_plain_real(record.data(), fast);
  expect_loops_agree(record, end, fast);
  if (end == nullptr) {
    EXPECT_TRUE(same_float(fast, 12345.0f)) << "'" << number << "' refused but value changed";
    return false;
  }
  EXPECT_EQ(end, record.data() + record.size()) << "'" << number << "'";
  float reference = 0.0f;
  const auto [after, ec] = std::from_chars(number.data(), number.data() + number.size(), reference);
  EXPECT_TRUE(ec == std::errc() && after == number.data() + number.size())
      << "'" << number << "' taken by the fast path, not by from_chars";
  EXPECT_TRUE(same_float(fast, reference))
      << "'" << number << "': fast " << std::hexfloat << fast << ", from_chars " << reference;
  return true;
}

std::string general(float v, int precision) {
  char buffer[64];
  return std::string(buffer,
                     std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision).ptr);
}

// Each text says whether the fast path takes it: a mantissa below 2^24 times 10^-10..10^10 in
// float, else one whose product with 10^0..10^22 is exact in double, and zero; the rest is left
// to the full rules (where it must still agree with from_chars, which check_text asserts).
TEST(PlainReal, TrickyTexts) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"0.0", true},
      {"-0.000", true},
      {"1", true},
      {"-1", true},
      {"243.592", true},
      {"9.999e+20", true},
      {"9.999E+20", true},
      {"1e5", true},
      {"1E-5", true},
      {"-2.5e-3", true},
      {"1.", true},
      {"-.5", true},
      {".5", true},
      {"16777216", true},
      {"16777217", true},  // above 2^24: exact in double, rounded once to float
      {"16777218", true},
      {"16777219", true},
      {"33554433", true},
      {"9007199254740991", true},  // 2^53 - 1
      {"4.5e15", true},
      {"0.1", true},
      {"0.3", true},
      {"3.4028235e38", false},  // 10^31: beyond both fast paths
      {"1e22", true},           // the largest power of ten exact in double
      {"1e10", true},
      {"1e-10", true},
      {"123456e-10", true},
      {"0e9999", true},        // zero, whatever the exponent
      {"1.17549e-38", false},  // 10^-43
      {"00000000001", true},
      {"1234567890123456789", false},    // beyond 2^53
      {"0.0000000000000000001", false},  // 20 digits
      {"3.4028234e+38", false},
      {"340282350000000000000000000000000000000", false},  // 39 digits
  };
  for (const Case& c : cases) EXPECT_EQ(check_text(c.text), c.taken) << "'" << c.text << "'";
  // Halfway between two floats: exact in double, then ties to even, as from_chars.
  for (std::uint32_t m = (1u << 24); m < (1u << 24) + 64; ++m) {
    EXPECT_TRUE(check_text(std::to_string(2 * m + 1))) << 2 * m + 1;
  }
  // 16777217 x 10^e is exact in double up to e = 12 (16777217 x 5^12 < 2^53), not beyond.
  for (int e = 0; e <= 22; ++e) EXPECT_EQ(check_text("16777217e" + std::to_string(e)), e <= 12) << e;
}

TEST(PlainReal, RefusesWhatItMustLeaveToTheFullRules) {
  const char* const refused[] = {"",     "+1",    "1.5d3", "1.5D3", " 1",   "1 ",      "1,",
                                 "1/",   "1e",    "1e+",   "-",     ".",    "-.",      "e5",
                                 "1.5e", "abc",   "1..2",  "nan",   "inf",  "-inf",    "0x10",
                                 "1e50", "1e-50", "1e-40", "2*3",   "1\r1", "1e00001", "12345678901234567890"};
  for (const char* t : refused) {
    const std::string record = std::string(t) + "\n";
    float value = 7.0f;
    EXPECT_EQ(scan_plain_real(record.data(), value), nullptr) << "'" << t << "'";
    EXPECT_EQ(value, 7.0f);
    expect_loops_agree(record, nullptr, value);
  }
  // CR LF ends a record as LF does; a lone CR does not.
  float value = 0.0f;
  const std::string crlf = "2.5\r\n";
  EXPECT_EQ(scan_plain_real(crlf.data(), value), crlf.data() + crlf.size());
  EXPECT_EQ(value, 2.5f);
  expect_loops_agree(crlf, crlf.data() + crlf.size(), value);
  const std::string cr = "2.5\rx\n";
  EXPECT_EQ(scan_plain_real(cr.data(), value), nullptr);
  expect_loops_agree(cr, nullptr, value);
}

TEST(PlainReal, RandomFloatsInEveryFormTheDumpMayHold) {
  std::mt19937 random(1460);
  int taken = 0;
  int total = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    if (i % 2 == 0) {
      // The range of real data: a random significand at a moderate exponent.
      int exponent = 0;
      v = std::ldexp(std::frexp(v, &exponent), static_cast<int>(random() % 60) - 30);
    }
    for (int precision : {1, 3, 6, 7, 9}) {
      taken += check_text(general(v, precision)) ? 1 : 0;
      ++total;
    }
    char buffer[64];
    taken += check_text(std::string(buffer, std::to_chars(buffer, buffer + 64, v).ptr)) ? 1 : 0;
    taken +=
        check_text(std::string(buffer, std::to_chars(buffer, buffer + 64, v, std::chars_format::fixed, 4).ptr)) ? 1 : 0;
    total += 2;
    if (HasFailure()) return;
  }
  EXPECT_GT(taken, total / 2);  // the fast path does take the common forms
}

TEST(PlainReal, RandomDigitStrings) {
  std::mt19937 random(99);
  for (int i = 0; i < 300000 && !HasFailure(); ++i) {
    std::string text;
    if (random() % 2) text += '-';
    const int digits = 1 + static_cast<int>(random() % 20);
    const int point = static_cast<int>(random() % (digits + 2));
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 == 0) {
      text += random() % 2 ? 'e' : 'E';
      text += std::to_string(static_cast<int>(random() % 61) - 30);
    }
    check_text(text);
  }
}

// Reads `text` twice: read_each over frames of `frame` values, and read(float&) one value at
// a time (the reference); both must give the same values, statuses, counts and records.
void expect_same_reading(std::size_t frame, RecordSource fast_source, RecordSource reference_source) {
  FreeFormReader fast(fast_source);
  FreeFormReader reference(reference_source);
  // A null keeps the value an item had: both readers keep their values in place alike.
  std::vector<float> values(frame, -7.0f);
  std::vector<float> want(frame, -7.0f);
  for (int round = 0;; ++round) {
    std::size_t done = 0;
    const ReadStatus fast_status = fast.read_each(values, done);
    for (std::size_t i = 0; i < frame; ++i) {
      const ReadStatus want_status = reference.read(want[i]);
      if (want_status != ReadStatus::ok) {
        ASSERT_EQ(static_cast<int>(fast_status), static_cast<int>(want_status)) << "round " << round << " value " << i;
        ASSERT_EQ(done, i);
        ASSERT_EQ(fast.record_number(), reference.record_number());
        ASSERT_EQ(fast.bad_value(), reference.bad_value());
        if (want_status == ReadStatus::end_of_file) return;
        break;  // a bad value: both read on after it in the next round
      }
      ASSERT_LT(i, done) << "round " << round << ": the fast reading stopped early";
      ASSERT_TRUE(same_float(values[i], want[i]))
          << "round " << round << " value " << i << ": " << values[i] << " vs " << want[i];
    }
    if (fast_status == ReadStatus::ok) {
      ASSERT_EQ(done, frame);
      ASSERT_EQ(fast.record_number(), reference.record_number());
    }
  }
}

std::string random_dump(std::mt19937& random, std::size_t count) {
  std::string text;
  std::uniform_real_distribution<float> spread(-50.0f, 400.0f);
  const char* const odd[] = {"  12.5",
                             "+3.25",
                             "1.5D2",
                             "7 comment",
                             "2,3",
                             "",
                             "-.5",
                             ".5",
                             "5.",
                             "1e5",
                             "0e0",
                             "'4'",
                             "3*2",
                             "\t8",
                             "9/",
                             ",",
                             "1.5e",
                             "abc",
                             "1e50",
                             "1e-41",
                             "1.0E-07",
                             "  ",
                             "6 7 8",
                             "-0",
                             "00.010",
                             "1-2",
                             "--5",
                             "5-",
                             "1.2.3",
                             "123456789012345",
                             "1234567890123.45",
                             "-12345678.9012",
                             "0.0000000001234",
                             "16777217",
                             "-0.00000000001",
                             "12345678901234567890123456789012345678901234567890123456789012345678"};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned kind = random() % 100;
    if (kind < 80) {
      text += general(spread(random), 6);
    } else if (kind < 90) {
      text += "9.999e+20";
    } else if (kind < 95) {
      char buffer[64];
      text += std::string(
          buffer, std::to_chars(buffer, buffer + 64, std::bit_cast<float>(static_cast<std::uint32_t>(random()))).ptr);
    } else {
      text += odd[random() % std::size(odd)];
    }
    text += random() % 10 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// One call of `loop` and of the portable loop from `p` (value `i`), with room for values up to
// `piece`: both must stop at the same byte, after the same values. Then `p` and `i` go on where
// they stopped, past the record the full rules read when the loops stop on it. Callers check
// HasFatalFailure().
void step_beside_portable(PlainRealsLoop loop, const char* base, const char*& p, const char* limit,
                          std::vector<float>& want, std::vector<float>& got, std::size_t piece, std::size_t& i,
                          const std::string& what) {
  std::size_t want_i = i;
  std::size_t got_i = i;
  const char* const want_end = detail::scan_plain_reals_portable(p, limit, std::span<float>(want).first(piece), want_i);
  const char* const got_end = loop(p, limit, std::span<float>(got).first(piece), got_i);
  ASSERT_EQ(got_end - base, want_end - base) << what;
  ASSERT_EQ(got_i, want_i) << what;
  for (std::size_t k = i; k < want_i; ++k) {
    ASSERT_TRUE(same_float(got[k], want[k])) << what << ", value " << k << ": " << got[k] << " vs " << want[k];
  }
  if (want_end == p) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limit - p))) + 1;
    ++i;
  } else {
    p = want_end;
    i = want_i;
  }
}

// Each vector record loop over the same text, in pieces of random sizes, must convert the
// very records the portable loop converts, to the very same values, and stop where it stops.
class VectorRecordLoop : public ::testing::TestWithParam<VectorUnit> {};

TEST_P(VectorRecordLoop, ConvertsWhatThePortableLoopConverts) {
  const VectorUnit unit = GetParam();
  if (!processor_has(unit)) {
    GTEST_SKIP() << "this processor has no " << vector_unit_name(unit) << ": its record loop was not run";
  }
  const PlainRealsLoop loop = detail::plain_reals_loop(unit);
  const std::string_view name = vector_unit_name(unit);
  std::mt19937 random(12);
  for (int round = 0; round < 40 && !HasFailure(); ++round) {
    // Mostly plain records, in runs of one shape and of mixed shapes, with odd ones between;
    // every fourth round long and in large pieces, so that the loops change course within one call.
    const bool long_pieces = round % 4 == 3;
    const std::size_t records = long_pieces ? 12000 : 3000;
    std::string text;
    std::uniform_real_distribution<float> spread(round % 2 ? -40.0f : 180.0f, round % 2 ? 40.0f : 330.0f);
    for (std::size_t k = 0; k < records; ++k) {
      const unsigned kind = random() % 1000;
      if (kind < 900) {
        // Long rounds keep to what the fast paths take (7 digits), so that no record stops them.
        const int precision = round % 7 == 0 ? 1 + static_cast<int>(random() % 9)
                              : long_pieces  ? 1 + static_cast<int>(random() % 7)
                                             : 6;
        text += general(spread(random), precision);
      } else if (kind < 960 || long_pieces) {
        text += std::to_string(random() % 100000000);  // up to 8 digits: some beyond 2^24
      } else if (kind < 980) {
        text += random() % 2 ? "9.999e+20" : "0.00000001";
      } else {
        const char* const odd[] = {"1..2", "-", "1-2", ".", "", "12345678.9", "-.5", "5.", "0.12345678", "1 2"};
        text += odd[random() % std::size(odd)];
      }
      text += random() % 50 == 0 ? "\r\n" : "\n";
    }
    const std::string padded = text + std::string(RecordSource::kReadAhead, '\n');
    const char* const limit = padded.data() + text.size();
    std::vector<float> want(records, -1.0f);
    std::vector<float> got(records, -1.0f);
    const char* p = padded.data();
    std::size_t i = 0;
    while (p != limit && i < want.size()) {
      const std::size_t piece = std::min(want.size(), i + 1 + random() % (long_pieces ? 8000 : 40));
      step_beside_portable(loop, padded.data(), p, limit, want, got, piece, i,
                           std::string(name) + ", round " + std::to_string(round));
      ASSERT_FALSE(HasFatalFailure());
    }
  }
}

// Runs of records "0", which the vector loops take many at once: runs across the ends of their
// 64-byte windows at every alignment, ending with the values wanted, at the limit (past which the
// read-ahead bytes go on with zeros) or before a record that begins as "0" does, must give what
// the portable loop gives, and not one value more.
TEST_P(VectorRecordLoop, RunsOfZerosEndWhereThePortableLoopEndsThem) {
  const VectorUnit unit = GetParam();
  if (!processor_has(unit)) {
    GTEST_SKIP() << "this processor has no " << vector_unit_name(unit) << ": its record loop was not run";
  }
  const PlainRealsLoop loop = detail::plain_reals_loop(unit);
  const auto zeros = [](std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += "0\n";
    return text;
  };
  // After the run: nothing (the limit), or a record that the run must not swallow.
  const char* const followers[] = {"",     "05\n", "0.5\n",  "0e1\n", "-0\n",  "0\r\n", "00\n", "0 \n",
                                   "0,\n", "1\n",  "-1.5\n", "10\n",  "-20\n", "100\n", "3.0\n"};
  const std::size_t runs[] = {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 100};
  for (std::size_t lead = 0; lead <= 66 && !HasFailure(); ++lead) {
    if (lead == 1) continue;  // no record is one byte
    // Records before the run, `lead` bytes in all, so that it starts at every place in a window:
    // ones that end in 0, and lone zeros.
    std::string before = lead % 2 == 0 ? "" : "10\n";
    for (std::size_t k = 0; before.size() < lead; ++k) before += k % 2 == 0 ? "1\n" : "0\n";
    const std::size_t before_records = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    for (const std::size_t run : runs) {
      for (const char* follower : followers) {
        const std::string text = before + zeros(run) + follower + (*follower != '\0' ? zeros(3) : "");
        const std::string padded = text + zeros(RecordSource::kReadAhead / 2);
        const char* const limit = padded.data() + text.size();
        for (const std::size_t frame :
             {before_records + run - 1, before_records + run, before_records + run + 1, before_records + run + 5}) {
          if (frame == 0) continue;
          const std::string what = std::string(vector_unit_name(unit)) + ", " + std::to_string(lead) + " bytes, " +
                                   std::to_string(run) + " zeros, then '" + follower + "', " + std::to_string(frame) +
                                   " values";
          std::vector<float> want(frame, -1.0f);
          std::vector<float> got(frame, -1.0f);
          const char* p = padded.data();
          std::size_t i = 0;
          while (p != limit && i < frame) {
            step_beside_portable(loop, padded.data(), p, limit, want, got, frame, i, what);
            ASSERT_FALSE(HasFatalFailure());
          }
          // Not one value more: the slots past those read are as the portable loop left them.
          for (std::size_t k = 0; k < frame; ++k) {
            ASSERT_TRUE(same_float(got[k], want[k])) << what << ", value " << k << ": " << got[k] << " vs " << want[k];
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, VectorRecordLoop, ::testing::Values(VectorUnit::avx2, VectorUnit::avx512),
                         [](const auto& info) { return info.param == VectorUnit::avx2 ? "AVX2" : "AVX512"; });

TEST(ReadEach, ReadsAsReadFloatDoesFromMemory) {
  std::mt19937 random(5);
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    const std::string text = random_dump(random, 5000) + (round % 2 ? "1.5" : "");  // with and without a last LF
    const std::size_t frame = 1 + random() % 700;
    expect_same_reading(frame, RecordSource::from_text("dump", text), RecordSource::from_text("dump", text));
  }
}

// A precipitation dump: runs of "0" as long as dry regions, between rain and the odd records
// that begin as "0" does.
std::string dry_regions_dump(std::mt19937& random, std::size_t count) {
  const char* const between[] = {"0.5", "1.25", "05", "0e1", "-0", "0.", "00", "0 ", "9.999e+20", ""};
  std::string text;
  while (count > 0) {
    const std::size_t run = std::min<std::size_t>(count, 1 + random() % (random() % 4 == 0 ? 400 : 20));
    for (std::size_t k = 0; k < run; ++k) text += random() % 40 == 0 ? "0\r\n" : "0\n";
    count -= run;
    for (std::size_t k = random() % 4; k > 0 && count > 0; --k, --count) {
      text += random() % 3 == 0 ? between[random() % std::size(between)]
                                : general(std::ldexp(1.0f, -7) * (random() % 9000), 6);
      text += '\n';
    }
  }
  return text;
}

TEST(ReadEach, RunsOfZerosReadAsReadFloatDoes) {
  std::mt19937 random(7);
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    const std::string text = dry_regions_dump(random, 6000) + (round % 2 ? "0" : "");  // with and without a last LF
    const std::size_t frame = 1 + random() % 700;
    expect_same_reading(frame, RecordSource::from_text("dump", text), RecordSource::from_text("dump", text));
  }
  const std::string text = dry_regions_dump(random, 400000);  // several read blocks
  const std::string path = ::testing::TempDir() + "/dry_regions_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  expect_same_reading(1440, RecordSource::open(path), RecordSource::open(path));
  std::remove(path.c_str());
}

TEST(ReadEach, ReadsAsReadFloatDoesFromAFileAcrossItsBlocks) {
  std::mt19937 random(6);
  const std::string text = random_dump(random, 400000);  // several read blocks
  const std::string path = ::testing::TempDir() + "/read_each_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  expect_same_reading(1081, RecordSource::open(path), RecordSource::open(path));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quillmere::text
