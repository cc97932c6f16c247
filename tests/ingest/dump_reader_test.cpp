// The dump reader on in-memory dumps: where each value lands, how frames are stamped and
// counted, and when the loop ends.
#include "ingest/dump_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "output/sink.h"
#include "support/program_run.h"

namespace quillmere::ingest {
namespace {

struct Seen {
  std::vector<float> values;
  std::int32_t frame_counter;
  calendar::FrameTime time;
};

class RecordingHandler : public fields::FrameHandler {
 public:
  void frame_body(fields::Grid& VAL, fields::Grid&, std::int32_t frame_counter,
                  const calendar::FrameTime& time) override {
    frames.push_back({{VAL.cells().begin(), VAL.cells().end()}, frame_counter, time});
  }
  void probe(const fields::Grid&, const fields::Grid&, const calendar::FrameTime&) override { ++probes; }
  std::vector<Seen> frames;
  int probes = 0;
};

struct Reading {
  RecordingHandler handler;
  run::RunContext ctx;
  std::string console;
};

void read(Reading& reading, const std::string& dump, std::int32_t step = 6) {
  testing::WorkFolder folder;
  reading.ctx.config.xcount = 3;
  reading.ctx.config.ycount = 2;
  reading.ctx.config.time_step = step;
  reading.ctx.run_year = 2017;
  {
    output::Sink console = output::Sink::create_file(folder.file("console.txt"));
    run::RecordSource source = run::RecordSource::from_text("temp.txt", dump);
    read_dump(reading.ctx, console, source, reading.handler);
    console.close();
  }
  reading.console = folder.read("console.txt");
}

TEST(DumpReader, ValuesFillTheGridRowByRowFromTheFirstNumberOfEachRecord) {
  Reading r;
  // The header may be split over two records; empty records are skipped; only the first
  // number of a record counts.
  read(r, "3\n2\n1\n\n2\n3 99\n  4,7\n5.0\n\n6e0 x\n");
  ASSERT_EQ(r.handler.frames.size(), 1u);
  EXPECT_EQ(r.handler.frames[0].values, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.ctx.VAL(1, 3), 3.0f);
  EXPECT_EQ(r.ctx.VAL(2, 1), 4.0f);
  EXPECT_EQ(r.handler.probes, 1);
  EXPECT_EQ(r.console, " xcount,ycount           3           2\r\n");
}

TEST(DumpReader, FramesAreStampedAndCountedOnFromTheRunCounter) {
  Reading r;
  r.ctx.frame_counter = 10;
  std::string dump;
  for (int k = 0; k < 4; ++k) dump += "3 2\n1\n2\n3\n4\n5\n6\n";
  read(r, dump);
  ASSERT_EQ(r.handler.frames.size(), 4u);
  EXPECT_EQ(r.handler.frames[0].frame_counter, 11);
  EXPECT_EQ(r.handler.frames[3].frame_counter, 14);
  EXPECT_EQ(r.handler.frames[3].time.hour, 19);
  EXPECT_EQ(r.handler.frames[3].time.day_number, 2457755);
  EXPECT_EQ(r.ctx.frame_counter, 14);
  EXPECT_EQ(r.handler.probes, 4);
}

TEST(DumpReader, FramesBeyondTheLimitAreNotRead) {
  Reading r;
  std::string dump;
  for (int k = 0; k < 5; ++k) dump += "3 2\n1\n2\n3\n4\n5\n6\n";
  dump += "3 2\nthis frame is never read\n";
  read(r, dump, 3000);  // room for 3 frames in the year
  EXPECT_EQ(r.handler.frames.size(), 3u);
  EXPECT_EQ(r.handler.probes, 3);
}

TEST(DumpReader, TotalsStartFromZero) {
  Reading r;
  r.ctx.VAL = fields::Grid(2, 3);
  r.ctx.SUM = fields::Grid(2, 3);
  for (float& v : r.ctx.SUM.cells()) v = 42.0f;
  read(r, "3 2\n1\n2\n3\n4\n5\n6\n");
  for (const float v : r.ctx.SUM.cells()) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace quillmere::ingest
