// Writing frames on a second thread gives the very bytes of the one-thread sequence, and a
// write failure on that thread still stops the run.
#include "fields/pipelined_frames.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "support/program_run.h"

namespace quillmere::fields {
namespace {

// Everything a run leaves behind: the bytes of the three files and the final VAL and SUM grids.
// With these, the pipelined and one-thread runs can be compared field by field.
struct Outputs {
  std::string frames, frame_lines, probes;
  std::vector<float> VAL, SUM;
};

// Runs `count` frames of random values (some missing, some beyond the limits) through the
// sequence, through PipelinedFrames when `pipeline_limit` is set.
Outputs run_frames(Variable variable, std::optional<std::size_t> pipeline_limit) {
  quillmere::testing::WorkFolder folder;
  Outputs result;
  {
    output::Sink frame_file = output::Sink::create_file(folder.file("frames.r2c"));
    SideFiles side_files({.frame_lines = folder.file("frame_lines"), .probe_lines = folder.file("probes")});
    FrameSequence sequence({variable, 0.5f, "NW", "dK"}, frame_file, side_files);
    Grid VAL(7, 11);
    Grid SUM(7, 11);
    // The fixed seed makes every call of run_frames draw the same sequence, because the
    // missing-mark test and the value draw both consume the one engine in the same order.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> value(-50.0f, 450.0f);
    auto write_all = [&](FrameHandler& handler) {
      for (std::int32_t k = 1; k <= 40; ++k) {
        for (float& v : VAL.cells()) v = random() % 17 == 0 ? 9.999e20f : value(random);
        // k / 4 moves the day every four frames and (1 + 6k) % 24 gives the hour. For example, k =
        // 3 is day 1 at 19 h, and k = 4 is day 2 at 1 h with day number 2457756.
        const calendar::FrameTime time{2457755 + k / 4, 2017, 1, 1 + k / 4, (1 + 6 * k) % 24};
        handler.frame_body(VAL, SUM, k, time);
        handler.probe(VAL, SUM, time);
      }
    };
    if (pipeline_limit) {
      // A limit of 0 makes the 77-cell grid too large to copy, which is the second path the
      // comparison covers.
      PipelinedFrames pipeline(sequence, 7, 11, *pipeline_limit);
      write_all(pipeline);
      // finish comes before frame_file.close() and side_files.commit_all(), so the sink closes
      // only once the pipeline is done with it.
      pipeline.finish();
    } else {
      write_all(sequence);
    }
    frame_file.close();
    side_files.commit_all();
    // The grids are captured after the run, so the comparison also checks that the pipeline leaves
    // the caller's VAL and SUM as the steps left them.
    result.VAL.assign(VAL.cells().begin(), VAL.cells().end());
    result.SUM.assign(SUM.cells().begin(), SUM.cells().end());
  }
  result.frames = folder.read("frames.r2c");
  result.frame_lines = folder.read("frame_lines");
  result.probes = folder.read("probes");
  return result;
}

TEST(PipelinedFrames, WritesTheBytesOfTheOneThreadSequence) {
  for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
    const Outputs alone = run_frames(variable, std::nullopt);
    for (const std::size_t limit : {PipelinedFrames::kLargestCopiedGrid, std::size_t{0}}) {
      SCOPED_TRACE(std::string(variable_key(variable)) + (limit == 0 ? ", grid too large to copy" : ", second thread"));
      const Outputs pipelined = run_frames(variable, limit);
      EXPECT_EQ(pipelined.frames, alone.frames);
      EXPECT_EQ(pipelined.frame_lines, alone.frame_lines);
      EXPECT_EQ(pipelined.probes, alone.probes);
      EXPECT_EQ(pipelined.VAL, alone.VAL);
      EXPECT_EQ(pipelined.SUM, alone.SUM);
    }
  }
}

TEST(PipelinedFrames, AWriteFailureOnTheSecondThreadStopsTheRun) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  quillmere::testing::WorkFolder folder;
  {
    // The sink writes straight to /dev/full through a 64-byte buffer, so writing it out fails with
    // ENOSPC. The name appears only in the report.
    output::Sink frame_file(full, "glb_2017_pcp.r2c", output::Sink::LineEnd::crlf, true, 64);
    SideFiles side_files({.frame_lines = folder.file("frame_lines"), .probe_lines = folder.file("probes")});
    FrameSequence sequence({Variable::precipitation, 1.0f, "NW", "dK"}, frame_file, side_files);
    PipelinedFrames pipeline(sequence, 2, 3);
    Grid VAL(2, 3);
    Grid SUM(2, 3);
    const calendar::FrameTime time{2457755, 2017, 1, 1, 1};
    // The failure arises on the second thread, so the try spans every call. The test requires only
    // that one of them throws before the loop and finish complete.
    try {
      for (std::int32_t k = 1; k <= 3; ++k) {
        pipeline.frame_body(VAL, SUM, k, time);
        pipeline.probe(VAL, SUM, time);
      }
      pipeline.finish();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The Sink's wording, "write failed" with a disk-full hint, is what the run reports.
      EXPECT_EQ(e.report(), "glb_2017_pcp.r2c: write failed: No space left on device (disk full?)");
    }
  }
}

// A check of frame 1 that stops the run does so before anything of frame 1 is written, on one
// thread or two; the check sees what the steps saw of frame 1, once.
TEST(PipelinedFrames, ACheckOfFrameOneThatStopsTheRunLeavesFrameOneUnwritten) {
  // There are three runs: no pipeline, a pipeline that copies grids, and a limit of 0 that makes
  // the grid too large to copy.
  for (const std::optional<std::size_t> limit :
       {std::optional<std::size_t>(), std::optional(PipelinedFrames::kLargestCopiedGrid),
        std::optional<std::size_t>(0)}) {
    SCOPED_TRACE(!limit ? "one thread" : *limit == 0 ? "grid too large to copy" : "second thread");
    quillmere::testing::WorkFolder folder;
    std::vector<StepCounts> seen;
    {
      output::Sink frame_file = output::Sink::create_file(folder.file("frames.r2c"));
      SideFiles side_files({.frame_lines = folder.file("frame_lines"), .probe_lines = folder.file("probes")});
      // The units code "  " is not "dK", so 280 is not converted and every one of the six cells
      // counts above 150.
      FrameSequence sequence({Variable::temperature, 1.0f, "NW", "  "}, frame_file, side_files);
      // The check records the counts it was given, then stops the run the way a failed unit check
      // would.
      sequence.check_first_frame([&seen](const StepCounts& counts) {
        seen.push_back(counts);
        throw Error("glb_2017_tmp.grb", 0, "kelvin");
      });
      Grid VAL(2, 3);
      Grid SUM(2, 3);
      for (float& v : VAL.cells()) v = 280.0f;
      const calendar::FrameTime time{2457755, 2017, 1, 1, 1};
      std::optional<PipelinedFrames> pipeline;
      if (limit) pipeline.emplace(sequence, 2, 3, *limit);
      // The one call goes either through the pipeline or straight to the sequence, so a single
      // assertion covers all three runs.
      FrameHandler& handler = pipeline ? static_cast<FrameHandler&>(*pipeline) : sequence;
      EXPECT_THROW(handler.frame_body(VAL, SUM, 1, time), Error);
      // The pipeline is destroyed before the frame file closes, so nothing of frame 1 can reach
      // the file after the failure.
      pipeline.reset();
      frame_file.close();
    }
    // The frame file was created but stays empty. The frame-lines file never exists, because
    // commit_all is not called.
    EXPECT_EQ(folder.read("frames.r2c"), "");
    EXPECT_FALSE(folder.exists("frame_lines"));
    // Exactly one call shows the check runs once for frame 1, not again on the second thread.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frames, 1);
    EXPECT_EQ(seen[0].first_frame_values, 6);
    EXPECT_EQ(seen[0].above_150, 6);
  }
}

}  // namespace
}  // namespace quillmere::fields
