// Latitude and longitude ticks on whole pictures: r2c-look draws a grid of one colour and
// the PNG is searched for the tick marks beside the map's frame and for the ink of their
// labels. Each case's ticks are worked out by hand from its header: where each falls, in
// pixels from the map's western or northern edge, and the step whose labels keep apart.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "png_pixels.h"
#include "r2c_look/axis_ticks.h"
#include "r2c_look/raster.h"
#include "r2c_look/render.h"
#include "support/program_run.h"
#include "support/r2c_text.h"

namespace r2c_look_test {
namespace {

using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::FrameFileShape;
using quillmere::testing::join;
using quillmere::testing::ProgramResult;
using quillmere::testing::repeat_field;
using quillmere::testing::run_in;
using quillmere::testing::WorkFolder;
using r2c_look::kMapLeft;
using r2c_look::kMapTop;
using r2c_look::kTickLabelGap;
using r2c_look::kTickLength;

constexpr Pixel kInk{32, 32, 32};
constexpr Pixel kDry{255, 255, 217};  // the colour of 0 precipitation

using Ticks = std::vector<std::pair<int, std::string>>;  // pixel offset, label

struct TickCase {
  const char* label;
  int xcount;
  int ycount;
  std::string xorigin, yorigin, xdelta, ydelta;
  std::optional<int> cell_option;  // --cell; nothing: the automatic size
  int cell;                        // the cell size drawn
  Ticks longitudes;                // from the western edge
  Ticks latitudes;                 // from the northern edge
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.label; }

// The ink of a region of a picture, cut to its bounding box.
struct Ink {
  int x = 0, y = 0;  // top-left of the bounding box
  int width = 0, height = 0;
  std::vector<bool> bits;
  bool operator==(const Ink& o) const { return width == o.width && height == o.height && bits == o.bits; }
};

// Failures show the ink as a small picture.
void PrintTo(const Ink& ink, std::ostream* os) {
  *os << ink.width << " x " << ink.height << " at " << ink.x << "," << ink.y;
  for (std::size_t i = 0; i < ink.bits.size(); ++i) {
    if (i % static_cast<std::size_t>(ink.width) == 0) *os << "\n";
    *os << (ink.bits[i] ? '#' : '.');
  }
}

template <typename IsInk>
Ink cut_ink(int x0, int y0, int x1, int y1, IsInk is_ink) {
  int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!is_ink(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Ink ink{left, top, right - left + 1, bottom - top + 1, {}};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink.bits.push_back(is_ink(x, y));
  }
  return ink;
}

Ink picture_ink(const DecodedPng& png, int x0, int y0, int x1, int y1) {
  return cut_ink(x0, y0, x1, y1, [&](int x, int y) { return png.at(x, y) == kInk; });
}

// The ink of `text` drawn by the font at the picture's label size, its box at (0, 0).
Ink label_ink(const std::string& text) {
  const int w = r2c_look::text_width(text) * r2c_look::kTextScale;
  const int h = r2c_look::kGlyphHeight * r2c_look::kTextScale;
  r2c_look::Raster r(w, h, r2c_look::kBackground);
  r.text(0, 0, text, r2c_look::kTextScale, r2c_look::kInk);
  return cut_ink(0, 0, w, h, [&](int x, int y) { return r.pixel(x, y) == r2c_look::kInk; });
}

// Runs of indices in [from, to) where `has_ink` holds, runs closer than `gap` merged.
template <typename HasInk>
std::vector<std::pair<int, int>> ink_runs(int from, int to, int gap, HasInk has_ink) {
  std::vector<std::pair<int, int>> runs;
  for (int i = from; i < to; ++i) {
    if (!has_ink(i)) continue;
    if (!runs.empty() && i - runs.back().second <= gap) {
      runs.back().second = i;
    } else {
      runs.emplace_back(i, i);
    }
  }
  return runs;
}

std::string frame_file(const TickCase& c) {
  FrameFileShape shape;
  shape.xcount = c.xcount;
  shape.ycount = c.ycount;
  shape.xorigin = c.xorigin;
  shape.yorigin = c.yorigin;
  shape.xdelta = c.xdelta;
  shape.ydelta = c.ydelta;
  std::string text = join(frame_header(shape)) + frame_line(1, 1) + "\r\n";
  const std::string row = repeat_field("   0.000", c.xcount) + "\r\n";
  text.reserve(text.size() + row.size() * static_cast<std::size_t>(c.ycount) + 16);
  for (int y = 0; y < c.ycount; ++y) text += row;
  return text + ":EndFrame\r\n";
}

class TickPictures : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickPictures, TicksAtTheHeadersDegreesLabelsApartAndOffTheMap) {
  const TickCase& c = GetParam();
  WorkFolder folder;
  folder.write("grid.r2c", frame_file(c));
  std::vector<std::string> args = {"grid.r2c", "-o", "grid.png"};
  if (c.cell_option) {
    args.push_back("--cell");
    args.push_back(std::to_string(*c.cell_option));
  }
  const ProgramResult r = run_in(folder.path(), R2C_LOOK_BINARY, args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const DecodedPng png = read_png(folder.file("grid.png"));
  ASSERT_GT(png.width, 0);
  const int map_w = c.xcount * c.cell;
  const int map_h = c.ycount * c.cell;
  const int map_bottom = kMapTop + map_h;  // the frame's bottom row
  ASSERT_EQ(png.at(kMapLeft + map_w, map_bottom), (Pixel{64, 64, 64})) << "the map is not " << map_w << " x " << map_h;

  // Nothing is drawn over the map.
  for (int y = kMapTop; y < map_bottom; ++y) {
    for (int x = kMapLeft; x < kMapLeft + map_w; ++x) ASSERT_EQ(png.at(x, y), kDry) << "map pixel " << x << "," << y;
  }

  // Tick marks: longitudes in a row just under the frame, latitudes in a column just left of it.
  std::vector<int> found, expected;
  for (int x = kMapLeft - 1; x <= kMapLeft + map_w; ++x) {
    if (png.at(x, map_bottom + 1 + kTickLength / 2) == kInk) found.push_back(x - kMapLeft);
  }
  for (const auto& [offset, label] : c.longitudes) expected.push_back(offset);
  EXPECT_EQ(found, expected) << "longitude tick columns";
  found.clear();
  expected.clear();
  for (int y = kMapTop - 1; y <= map_bottom; ++y) {
    if (png.at(kMapLeft - 1 - kTickLength / 2, y) == kInk) found.push_back(y - kMapTop);
  }
  for (const auto& [offset, label] : c.latitudes) expected.push_back(offset);
  EXPECT_EQ(found, expected) << "latitude tick rows";

  // Longitude labels: separate patches of ink (labels that touched would merge), each the
  // expected text, centred under its tick.
  const int glyph_h = r2c_look::kGlyphHeight * r2c_look::kTextScale;
  const int lon_top = map_bottom + 1 + kTickLength + kTickLabelGap;
  const int lon_bottom = lon_top + glyph_h;
  const auto lon_runs = ink_runs(0, png.width, 10, [&](int x) {
    for (int y = lon_top; y < lon_bottom; ++y) {
      if (png.at(x, y) == kInk) return true;
    }
    return false;
  });
  ASSERT_EQ(lon_runs.size(), c.longitudes.size()) << "longitude labels";
  for (std::size_t i = 0; i < lon_runs.size(); ++i) {
    const auto& [offset, text] = c.longitudes[i];
    const Ink ink = picture_ink(png, lon_runs[i].first, lon_top, lon_runs[i].second + 1, lon_bottom);
    const Ink want = label_ink(text);
    EXPECT_EQ(ink, want) << "longitude label " << text;
    const int box_left = ink.x - want.x;
    const int box_width = r2c_look::text_width(text) * r2c_look::kTextScale;
    EXPECT_NEAR(box_left + box_width / 2.0, kMapLeft + offset, 1.0) << text;
    EXPECT_EQ(ink.y - want.y, lon_top) << text;
  }

  // Latitude labels: the same, right-aligned beside their tick, centred on its row.
  const int lat_right = kMapLeft - 1 - kTickLength;
  const auto lat_runs = ink_runs(kMapTop - glyph_h, lon_top, 3, [&](int y) {
    for (int x = 0; x < lat_right; ++x) {
      if (png.at(x, y) == kInk) return true;
    }
    return false;
  });
  ASSERT_EQ(lat_runs.size(), c.latitudes.size()) << "latitude labels";
  for (std::size_t i = 0; i < lat_runs.size(); ++i) {
    const auto& [offset, text] = c.latitudes[i];
    const Ink ink = picture_ink(png, 0, lat_runs[i].first, lat_right, lat_runs[i].second + 1);
    const Ink want = label_ink(text);
    EXPECT_EQ(ink, want) << "latitude label " << text;
    const int box_right = ink.x - want.x + r2c_look::text_width(text) * r2c_look::kTextScale;
    EXPECT_EQ(box_right, lat_right - kTickLabelGap) << text;
    EXPECT_NEAR(ink.y - want.y + glyph_h / 2.0, kMapTop + offset, 1.0) << text;
  }
}

// A 0.5-degree grid of 8 x 6 cells over 100W..96W, 40N..43N, written four ways.
const Ticks kHalfDegreeLongitudes = {{0, "100W"}, {64, "99W"}, {128, "98W"}, {192, "97W"}, {256, "96W"}};
const Ticks kHalfDegreeLatitudes = {{0, "43N"},   {32, "42.5N"},  {64, "42N"}, {96, "41.5N"},
                                    {128, "41N"}, {160, "40.5N"}, {192, "40N"}};

Ticks global_longitudes() {
  // 0.25-degree cells centred on 0: 4 pixels a degree, a tick every 30 degrees.
  const char* labels[] = {"0", "30E", "60E", "90E", "120E", "150E", "180", "150W", "120W", "90W", "60W", "30W"};
  Ticks out;
  for (int i = 0; i < 12; ++i) out.emplace_back(i * 120, labels[i]);
  return out;
}

Ticks global_latitudes() {
  Ticks out;
  for (int lat = 90; lat >= -90; lat -= 10) {
    out.emplace_back((90 - lat) * 4, lat == 0 ? "0" : std::to_string(std::abs(lat)) + (lat > 0 ? "N" : "S"));
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TickPictures,
    ::testing::Values(
        // 64 pixels a degree: "100W" and its gap need 62, so every degree; latitude labels
        // need 28 pixels apart, so every half degree.
        TickCase{"half_degree_north_up", 8, 6, "-100.0", "40.0", "0.5", "0.5", 32, 32, kHalfDegreeLongitudes,
                 kHalfDegreeLatitudes},
        // The same cells from the north-east corner: negative spacings, the same picture.
        TickCase{"half_degree_from_north_east", 8, 6, "-96.0", "43.0", "-0.5", "-0.5", 32, 32, kHalfDegreeLongitudes,
                 kHalfDegreeLatitudes},
        // 32 pixels a degree: 1-degree labels would touch, so every 2 degrees (and every
        // degree of latitude).
        TickCase{"labels_would_overlap",
                 8,
                 6,
                 "-100.0",
                 "40.0",
                 "0.5",
                 "0.5",
                 16,
                 16,
                 {{0, "100W"}, {64, "98W"}, {128, "96W"}},
                 {{0, "43N"}, {32, "42N"}, {64, "41N"}, {96, "40N"}}},
        // Across the equator and the prime meridian, rows from the north.
        TickCase{"equator_and_meridian",
                 8,
                 6,
                 "-1.0",
                 "1.5",
                 "0.5",
                 "-0.5",
                 32,
                 32,
                 {{0, "1W"}, {64, "0"}, {128, "1E"}, {192, "2E"}, {256, "3E"}},
                 {{0, "1.5N"}, {32, "1N"}, {64, "0.5N"}, {96, "0"}, {128, "0.5S"}, {160, "1S"}, {192, "1.5S"}}},
        // 169.75E..169.25W at 10 pixels a degree: ticks fall inside cells (2.5 pixels in:
        // the pixel holding the degree), across the date line; one latitude, 2.7 degrees
        // (27 pixels) below the northern edge at 27.3S.
        TickCase{"date_line_mid_cell",
                 42,
                 12,
                 "169.75",
                 "-33.3",
                 "0.5",
                 "0.5",
                 5,
                 5,
                 {{2, "170E"}, {102, "180"}, {202, "170W"}},
                 {{27, "30S"}}},
        // A basin of 5 x 5 cells of 0.1 degree, drawn 24 pixels a cell by default: the
        // half-degree ticks are its edges, latitudes every 0.2 degree.
        TickCase{"basin_5x5",
                 5,
                 5,
                 "-100.0",
                 "40.0",
                 "0.1",
                 "0.1",
                 std::nullopt,
                 24,
                 {{0, "100W"}, {120, "99.5W"}},
                 {{24, "40.4N"}, {72, "40.2N"}, {120, "40N"}}},
        // The same basin at 1 pixel a cell, 10 pixels a degree: the steps whose labels keep
        // apart are coarser than the basin, one tick each at its south-west corner.
        TickCase{"basin_one_pixel_cells", 5, 5, "-100.0", "40.0", "0.1", "0.1", 1, 1, {{0, "100W"}}, {{5, "40N"}}},
        // A grid in metres, not degrees: nothing that could be labelled as degrees.
        TickCase{"metres", 4, 3, "500000.0", "5000000.0", "1000.0", "1000.0", 10, 10, {}, {}},
        // The 0.25-degree global grid, rows from the north, 1 pixel a cell by default.
        TickCase{"global_1440x721", 1440, 721, "-0.125", "90.125", "0.25", "-0.25", std::nullopt, 1,
                 global_longitudes(), global_latitudes()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TickLabels, LongitudesTakenRoundToPlusMinus180) {
  const std::pair<std::int64_t, const char*> longitudes[] = {
      {0, "0"},       {18000, "180"},    {-18000, "180"}, {36000, "0"}, {37000, "10E"}, {-19000, "170E"},
      {27000, "90W"}, {-9975, "99.75W"}, {-5, "0.05W"},   {50, "0.5E"}, {-72000, "0"},  {54000, "180"}};
  for (const auto& [hundredths, text] : longitudes) EXPECT_EQ(r2c_look::longitude_label(hundredths), text);
  const std::pair<std::int64_t, const char*> latitudes[] = {{0, "0"},        {9000, "90N"},  {-9000, "90S"},
                                                            {4040, "40.4N"}, {-25, "0.25S"}, {-3001, "30.01S"}};
  for (const auto& [hundredths, text] : latitudes) EXPECT_EQ(r2c_look::latitude_label(hundredths), text);
}

}  // namespace
}  // namespace r2c_look_test
