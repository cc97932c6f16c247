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
  StepCounts counts;
  precipitation_step(VAL, SUM, 1.0f, counts);
  EXPECT_EQ(std::vector<float>(VAL.cells().begin(), VAL.cells().end()),
            (std::vector<float>{-1.0f, 998.99f, -1.0f, -3.5f, 0.0004f, -1.0f}));
  EXPECT_EQ(std::vector<float>(SUM.cells().begin(), SUM.cells().end()),
            (std::vector<float>{0.0f, 1.0f + 998.99f, 0.0f, -2.5f, 1.0f + 0.0004f, 0.0f}));
  // A -1 decoded is a value, not a missing cell.
  EXPECT_EQ(counts.missing, 2);
  EXPECT_EQ(counts.frames_with_missing, 1);
}

TEST(PrecipitationStep, ACellMissingInEveryFrameTotalsMinusTheFrameCount) {
  Grid SUM(1, 1);
  StepCounts counts;
  for (int k = 0; k < 1460; ++k) {
    Grid VAL = grid_of(1, 1, {k % 2 ? 9.999e20f : 5.0f});
    precipitation_step(VAL, SUM, 1.0f, counts);
  }
  EXPECT_EQ(SUM(1, 1), -730.0f + 730.0f * 5.0f);
  EXPECT_EQ(counts.frames, 1460);
  EXPECT_EQ(counts.missing, 730);
  EXPECT_EQ(counts.frames_with_missing, 730);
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
    StepCounts counts;
    temperature_step(VAL, 1.0f, c.code, counts);
    EXPECT_EQ(VAL(1, 1), c.out) << c.code << " " << c.in;
  }
}

TEST(TemperatureStep, CountsWhatTheWarningsTell) {
  // As decoded: two above 150, three below 100 (-3 among them), a missing mark, NaN.
  Grid VAL = grid_of(1, 7, {300.0f, 400.0f, 20.0f, -3.0f, 9.999e20f, 99.0f, std::nanf("")});
  StepCounts counts;
  temperature_step(VAL, 1.0f, "dK", counts);
  EXPECT_EQ(counts.values, 7);
  EXPECT_EQ(counts.first_frame_values, 7);
  EXPECT_EQ(counts.above_150, 3);  // the missing mark is above 150 too
  EXPECT_EQ(counts.below_100, 3);
  // 400 - 273.15 and the missing mark above 100; 20, -3 and 99 below -100.
  EXPECT_EQ(counts.limited, 5);
  EXPECT_EQ(counts.limited_missing, 1);
  EXPECT_TRUE(std::isnan(VAL(1, 7)));
  // The units are seen in frame 1 only; the limits in every frame.
  Grid next = grid_of(1, 2, {400.0f, 9.999e20f});
  temperature_step(next, 1.0f, "dK", counts);
  EXPECT_EQ(counts.frames, 2);
  EXPECT_EQ(counts.values, 9);
  EXPECT_EQ(counts.above_150, 3);
  EXPECT_EQ(counts.limited, 7);
  EXPECT_EQ(counts.limited_missing, 2);
}

// The scale is one float multiplication before the step, for either variable.
TEST(VariableSteps, ScaleFirstByOneFloatMultiplication) {
  Grid VAL = grid_of(1, 2, {0.1f, 3.0f});
  Grid SUM(1, 2);
  StepCounts counts;
  precipitation_step(VAL, SUM, 0.001f, counts);
  EXPECT_EQ(VAL(1, 1), 0.1f * 0.001f);
  EXPECT_EQ(VAL(1, 2), 3.0f * 0.001f);
  Grid T = grid_of(1, 1, {0.3f});
  temperature_step(T, 100.0f, "xx", counts);
  EXPECT_EQ(T(1, 1), 0.3f * 100.0f);
}

// A grid of one row or one column has its centre in row or column 1.
TEST(FrameSequence, ProbeOfOneRowAndOneColumnGrids) {
  testing::WorkFolder folder;
  const std::string probes = folder.file("probes.txt");
  {
    output::Sink frame_file = output::Sink::create_file(folder.file("frames.r2c"));
    SideFiles side_files({.frame_lines = folder.file("frames.txt"), .probe_lines = probes});
    FrameSequence sequence({Variable::temperature, 1.0f, "NW", "xx"}, frame_file, side_files);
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
    side_files.commit_all();
  }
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
