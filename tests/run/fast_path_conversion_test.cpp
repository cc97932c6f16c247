// Byte identity of the fast paths, end to end: the program converts a few hundred frames of
// random values in every form a dump may hold, and its value rows and yearly totals must be
// exactly what the reference path gives, computed here: each value read by read(float&) one
// record at a time, the variable's steps written out plainly, every field by put_decimal.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "output/formatters.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"
#include "text/free_form_reader.h"
#include "text/record_source.h"

namespace quillmere::testing {
namespace {

constexpr int kColumns = 150;  // more than the 141 fields of a total line
constexpr int kRows = 9;
constexpr int kFrames = 300;

std::string configuration(const std::string& scale, const std::string& domain) {
  return "-100.0\n40.0\n" + std::to_string(kColumns) + "\n" + std::to_string(kRows) +
         "\n0.5\n0.25\nLATLONG\nWGS84\n6\n" + scale + "\n" + domain + "\ndK\n";
}

// A dump of kFrames frames: mostly "%g" values as wgrib writes them, some missing-value
// markers, shortest texts of random bit patterns, and now and then a record that only the
// full free-form rules read (blanks, a sign, a D exponent, a comment, an empty record...).
std::string random_dump(std::mt19937& random, float low, float high) {
  std::uniform_real_distribution<float> spread(low, high);
  const char* const odd[] = {"  12.5", "+3.25",  "1.5D2", "7 comment", "2,3",    "-.5",     ".5",    "5.",
                             "1e5",    "0e0",    "\t8",   "-0",        "00.010", "1.0E-07", "1e-41", "9999.9995",
                             "-4.5e1", "0.0005", "2.5",   "-2.5",      "\n6",    "99999.99"};
  std::string dump;
  char buffer[64];
  for (int frame = 0; frame < kFrames; ++frame) {
    dump += std::to_string(kColumns) + " " + std::to_string(kRows) + "\n";
    for (int k = 0; k < kColumns * kRows; ++k) {
      const unsigned kind = random() % 100;
      if (kind < 85) {
        dump.append(buffer, std::to_chars(buffer, buffer + 64, spread(random), std::chars_format::general, 6).ptr);
      } else if (kind < 92) {
        dump += "9.999e+20";
      } else if (kind < 97) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(v) || std::fabs(v) > 1e30f) v = 1e30f;
        dump.append(buffer, std::to_chars(buffer, buffer + 64, v).ptr);
      } else {
        dump += odd[random() % std::size(odd)];
      }
      dump += random() % 8 == 0 ? "\r\n" : "\n";
    }
  }
  return dump;
}

// The value grids of the dump, read the reference way, one record per read(float&).
std::vector<std::vector<float>> reference_frames(const std::string& dump) {
  text::RecordSource source = text::RecordSource::from_text("temp.txt", dump);
  text::FreeFormReader reader(source);
  std::vector<std::vector<float>> frames;
  for (;;) {
    std::int32_t columns = 0, rows = 0;
    const text::ReadItem header[] = {text::ReadItem::of(columns), text::ReadItem::of(rows)};
    if (reader.read(header) != text::ReadStatus::ok) break;
    std::vector<float>& values = frames.emplace_back(static_cast<std::size_t>(columns * rows));
    for (float& v : values) EXPECT_EQ(reader.read(v), text::ReadStatus::ok);
  }
  return frames;
}

std::string field_row(const float* values, int count, int decimals) {
  std::string row;
  char field[16];
  for (int i = 0; i < count; ++i) row.append(field, output::put_decimal(field, 8, decimals, values[i]));
  return row + "\r\n";
}

// The frame file without its header, frame lines and end lines: the value rows.
std::string value_rows(const std::string& r2c, int& frames) {
  std::string rows;
  frames = 0;
  std::size_t at = r2c.find(":EndHeader");
  at = r2c.find('\n', at) + 1;
  while (at < r2c.size()) {
    const std::size_t end = r2c.find('\n', at) + 1;
    if (r2c.compare(at, 6, ":frame") == 0) {
      ++frames;
    } else if (r2c.compare(at, 9, ":EndFrame") != 0) {
      rows.append(r2c, at, end - at);
    }
    at = end;
  }
  return rows;
}

std::string after_header(const std::string& file) {
  const std::size_t at = file.find(":EndHeader");
  return file.substr(file.find('\n', at) + 1);
}

void run_conversion(const std::string& grib_name, const std::string& config, const std::string& dump,
                    WorkFolder& folder) {
  folder.write("quillmere.cfg", config);
  folder.write(grib_name, "");
  folder.write("dump.txt", dump);
  folder.write("wgrib", kStandInDecoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {grib_name});
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

TEST(FastPathConversion, PrecipitationRowsAndTotalsAreTheReferenceBytes) {
  std::mt19937 random(2017);
  const std::string dump = random_dump(random, -5.0f, 1200.0f);
  WorkFolder folder;
  run_conversion("glb_2017_pcp.grb", configuration("2.0", "NW"), dump, folder);

  const float scale = 2.0f;
  std::vector<float> sum(kColumns * kRows, 0.0f);
  std::string want;
  for (std::vector<float>& values : reference_frames(dump)) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      values[k] = values[k] * scale;
      if (values[k] >= 999.0f) values[k] = -1.0f;
      sum[k] = sum[k] + values[k];
    }
    for (int row = kRows - 1; row >= 0; --row) want += field_row(&values[row * kColumns], kColumns, 3);
  }
  int frames = 0;
  const std::string got = value_rows(folder.read("glb_2017_pcp.r2c"), frames);
  EXPECT_EQ(frames, kFrames);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "first difference at byte "
                           << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();

  // The totals as summed: the values were scaled once, before they were added.
  std::string totals;
  for (int row = kRows - 1; row >= 0; --row) {
    const float* totals_row = &sum[row * kColumns];
    totals += field_row(totals_row, 141, 0) + field_row(totals_row + 141, kColumns - 141, 0);
  }
  EXPECT_EQ(after_header(folder.read("2017_sum_pcp.r2c")), totals);
}

TEST(FastPathConversion, TemperatureRowsAreTheReferenceBytes) {
  std::mt19937 random(2018);
  const std::string dump = random_dump(random, 150.0f, 400.0f);
  WorkFolder folder;
  run_conversion("glb_2017_tmp.grb", configuration("1.0", "SE"), dump, folder);

  std::string want;
  for (std::vector<float>& values : reference_frames(dump)) {
    for (float& v : values) {
      v = v * 1.0f;
      v = v + -273.15f;
      v = std::min(v, 100.0f);
      v = std::max(v, -100.0f);
    }
    for (int row = 0; row < kRows; ++row) want += field_row(&values[row * kColumns], kColumns, 2);
  }
  int frames = 0;
  const std::string got = value_rows(folder.read("glb_2017_tmp.r2c"), frames);
  EXPECT_EQ(frames, kFrames);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "first difference at byte "
                           << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
}

}  // namespace
}  // namespace quillmere::testing
