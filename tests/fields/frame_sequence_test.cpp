// The variable steps and the frame sequence on small grids.
#include "fields/frame_sequence.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fields/variable_steps.h"
#include "support/program_run.h"

namespace quillmere::fields {
namespace {

Grid grid_of(std::int32_t rows, std::int32_t columns, std::vector<float> values) {
  Grid g(rows, columns);
  std::copy(values.begin(), values.end(), g.cells().begin());
  return g;
}

TEST(PrecipitationStep, MissingThresholdAndRunningTotal) {
  Grid VAL = grid_of(1, 6, {999.0f, 998.99f, 1e20f, -3.5f, 0.0004f, -1.0f});
  Grid SUM = grid_of(1, 6, {1, 1, 1, 1, 1, 1});
  precipitation_step(VAL, SUM);
  EXPECT_EQ(std::vector<float>(VAL.cells().begin(), VAL.cells().end()),
            (std::vector<float>{-1.0f, 998.99f, -1.0f, -3.5f, 0.0004f, -1.0f}));
  EXPECT_EQ(std::vector<float>(SUM.cells().begin(), SUM.cells().end()),
            (std::vector<float>{0.0f, 1.0f + 998.99f, 0.0f, -2.5f, 1.0f + 0.0004f, 0.0f}));
}

TEST(PrecipitationStep, ACellMissingInEveryFrameTotalsMinusTheFrameCount) {
  Grid SUM(1, 1);
  for (int k = 0; k < 1460; ++k) {
    Grid VAL = grid_of(1, 1, {9.999e20f});
    precipitation_step(VAL, SUM);
  }
  EXPECT_EQ(SUM(1, 1), -1460.0f);
}

TEST(TemperatureStep, KelvinOnlyForExactDKThenLimits) {
  struct Case {
    const char* code;
    float in, out;
  };
  const Case cases[] = {
      {"dK", 273.15f, 0.0f},    {"dK", 300.0f, 300.0f - 273.15f}, {"dK", 400.0f, 100.0f},
      {"dK", 150.0f, -100.0f},  {"dk", 300.0f, 100.0f},           {"DK", 20.0f, 20.0f},
      {" d", -250.0f, -100.0f}, {"xx", 100.0f, 100.0f},           {"xx", 100.01f, 100.0f},
      {"xx", -100.0f, -100.0f},
  };
  for (const auto& c : cases) {
    Grid VAL = grid_of(1, 1, {c.in});
    temperature_step(VAL, c.code);
    EXPECT_EQ(VAL(1, 1), c.out) << c.code << " " << c.in;
  }
}

TEST(ScaleValues, OneFloatMultiplication) {
  Grid VAL = grid_of(1, 2, {0.1f, 3.0f});
  scale_values(VAL, 0.001f);
  EXPECT_EQ(VAL(1, 1), 0.1f * 0.001f);
  EXPECT_EQ(VAL(1, 2), 3.0f * 0.001f);
}

// A grid of one row or one column has its centre in row or column 1.
TEST(FrameSequence, ProbeOfOneRowAndOneColumnGrids) {
  testing::WorkFolder folder;
  const std::string probes = folder.file("probes.txt");
  setenv("FORT777", probes.c_str(), 1);
  setenv("FORT888", folder.file("frames.txt").c_str(), 1);
  {
    output::Sink frame_file = output::Sink::create_file(folder.file("frames.r2c"));
    SideFiles side_files;
    FrameSequence sequence({"TMP", 1.0f, "NW", "xx"}, frame_file, side_files);
    const calendar::FrameTime time{2457755, 2017, 1, 1, 1};
    Grid SUM(1, 3);
    Grid row = grid_of(1, 3, {1.0f, 2.0f, 3.0f});
    sequence.frame_body(row, SUM, 1, time);
    sequence.probe(row, SUM, time);
    Grid column = grid_of(3, 1, {1.0f, 2.0f, 3.0f});
    Grid column_sum(3, 1);
    sequence.frame_body(column, column_sum, 2, time);
    sequence.probe(column, column_sum, time);
    frame_file.close();
    side_files.close_all();
  }
  unsetenv("FORT777");
  unsetenv("FORT888");
  EXPECT_EQ(testing::read_file(probes),
            "        2457755    1    1.00        1.00        3.00        3.00        1.00        0.00    \r\n"
            "        2457755    1    1.00        3.00        3.00        1.00        1.00        0.00    \r\n");
  // "NW" writes the column grid last row first.
  EXPECT_NE(testing::read_file(folder.file("frames.r2c")).find("\r\n    3.00\r\n    2.00\r\n    1.00\r\n:EndFrame"),
            std::string::npos);
  EXPECT_EQ(testing::read_file(folder.file("frames.txt")).size(), 2u * 42u);
}

}  // namespace
}  // namespace quillmere::fields
