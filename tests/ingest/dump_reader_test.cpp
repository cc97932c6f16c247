// The dump reader on in-memory dumps: where each value lands, how frames are stamped and
// counted, and when the loop ends; and seen from the working folder, a run whose decoder writes
// a bad dump.
#include "ingest/dump_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "output/sink.h"
#include "stand_in_run.h"
#include "support/program_run.h"

namespace quillmere::ingest {
namespace {

// Each entry holds a copy of VAL's cells taken during the frame_body call, with the counter and
// time passed to it.
struct Seen {
  std::vector<float> values;
  std::int32_t frame_counter;
  calendar::FrameTime time;
};

// The handler records every frame_body call and counts probe calls. When add_to_SUM is set, it
// also adds VAL into SUM, so that read_dump's returned totals can be checked.
class RecordingHandler : public fields::FrameHandler {
 public:
  // VAL and SUM have the configured 3 × 2 size. The sum is cell by cell in the same order as the
  // copy.
  void frame_body(fields::Grid& VAL, fields::Grid& SUM, std::int32_t frame_counter,
                  const calendar::FrameTime& time) override {
    frames.push_back({{VAL.cells().begin(), VAL.cells().end()}, frame_counter, time});
    if (add_to_SUM) {
      for (std::size_t k = 0; k < VAL.cells().size(); ++k) SUM.cells()[k] += VAL.cells()[k];
    }
  }
  // The tests expect exactly one probe for each frame handed to frame_body.
  void probe(const fields::Grid&, const fields::Grid&, const calendar::FrameTime&) override { ++probes; }
  std::vector<Seen> frames;
  int probes = 0;
  bool add_to_SUM = false;  // as a precipitation run does
};

// Holds what one read_dump call leaves behind: the handler's record, the totals it returns, and
// the console text it wrote.
struct Reading {
  RecordingHandler handler;
  fields::Grid SUM;
  std::string console;
};

// Reads `dump` for a configured grid of 3 x 2 in 2017.
void read(Reading& reading, const std::string& dump, std::int32_t step = 6) {
  // The folder only holds the console file. The dump itself comes from memory.
  testing::WorkFolder folder;
  {
    output::Sink console = output::Sink::create_file(folder.file("console.txt"));
    // The source is named temp.txt, so every error report below names temp.txt.
    text::RecordSource source = text::RecordSource::from_text("temp.txt", dump);
    // The configured grid is 3 columns by 2 rows, and the clock is the year 2017 with `step` as
    // its step.
    reading.SUM =
        read_dump({.xcount = 3, .ycount = 2}, calendar::FrameClock(2017, step), console, source, reading.handler);
    // The console is closed inside the block before console.txt is read back.
    console.close();
  }
  reading.console = folder.read("console.txt");
}

// Traced: the header is 3 then 2, and the values are 1, 2, 3 from "3 99", 4 from "  4,7", 5 from
// "5.0", and 6 from "6e0 x". The two empty records add nothing. The console line ends in CR LF.
TEST(DumpReader, ValuesFillTheGridRowByRowFromTheFirstNumberOfEachRecord) {
  Reading r;
  // The header may be split over two records; empty records are skipped; only the first
  // number of a record counts.
  read(r, "3\n2\n1\n\n2\n3 99\n  4,7\n5.0\n\n6e0 x\n");
  ASSERT_EQ(r.handler.frames.size(), 1u);
  EXPECT_EQ(r.handler.frames[0].values, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.handler.probes, 1);
  EXPECT_EQ(r.console, " xcount,ycount           3           2\r\n");
}

// Counters start at 1, so the fourth frame carries 4. Its stamp is hour 19 of day number 2457755,
// with a step of 6.
TEST(DumpReader, FramesAreStampedAndCountedFromOne) {
  Reading r;
  std::string dump;
  for (int k = 0; k < 4; ++k) dump += "3 2\n1\n2\n3\n4\n5\n6\n";
  read(r, dump);
  ASSERT_EQ(r.handler.frames.size(), 4u);
  EXPECT_EQ(r.handler.frames[0].frame_counter, 1);
  EXPECT_EQ(r.handler.frames[3].frame_counter, 4);
  EXPECT_EQ(r.handler.frames[3].time.hour, 19);
  EXPECT_EQ(r.handler.frames[3].time.day_number, 2457755);
  EXPECT_EQ(r.handler.probes, 4);
}

// The sixth header would be an error if parsed, and read is not wrapped in a try. Passing
// therefore shows that reading stops after the third frame, even though frames four and five are
// well formed.
TEST(DumpReader, FramesBeyondTheLimitAreNotRead) {
  Reading r;
  std::string dump;
  for (int k = 0; k < 5; ++k) dump += "3 2\n1\n2\n3\n4\n5\n6\n";
  dump += "3 2\nthis frame is never read\n";
  read(r, dump, 3000);  // room for 3 frames in the year
  EXPECT_EQ(r.handler.frames.size(), 3u);
  EXPECT_EQ(r.handler.probes, 3);
}

// SUM starts at zero: 1 + 10 = 11, and so on through 6 + 60 = 66.
TEST(DumpReader, ReturnsTheTotalsTheFramesLeftFromZero) {
  Reading r;
  r.handler.add_to_SUM = true;
  read(r, "3 2\n1\n2\n3\n4\n5\n6\n3 2\n10\n20\n30\n40\n50\n60\n");
  ASSERT_EQ(r.SUM.rows(), 2);
  ASSERT_EQ(r.SUM.columns(), 3);
  EXPECT_EQ(std::vector<float>(r.SUM.cells().begin(), r.SUM.cells().end()),
            (std::vector<float>{11, 22, 33, 44, 55, 66}));
}

// The dump may end only between frames: empty records after the last frame are its normal end,
// a header begun and cut short by the end is a truncated dump, told with the record the dump
// ends at and the frame, after the frames before it were handed on.
TEST(DumpReader, EndOfTheDumpInsideAHeaderIsATruncatedDump) {
  struct Case {
    std::string dump;
    std::size_t frames;
    std::string error;  // empty: the normal end
  };
  const std::string frame = "3 2\n1\n2\n3\n4\n5\n6\n";
  // A frame takes 7 records, so a cut header after one frame sits in record 8. In "\n3,\n\n" the
  // dump ends at record 10, the last blank one. Blank, space-only and tab-CR records count as
  // empty.
  const Case cases[] = {
      {frame, 1, ""},
      {frame + "\n\n  \n\t\r\n", 1, ""},
      {frame + frame + "\n", 2, ""},
      {frame + "3", 1, "temp.txt, record 8: the dump ends inside the header of frame 2 (truncated dump?)"},
      {frame + "3 \n", 1, "temp.txt, record 8: the dump ends inside the header of frame 2 (truncated dump?)"},
      {frame + "\n3,\n\n", 1, "temp.txt, record 10: the dump ends inside the header of frame 2 (truncated dump?)"},
      {frame + frame + "3", 2, "temp.txt, record 15: the dump ends inside the header of frame 3 (truncated dump?)"},
      {"3\n", 0, "temp.txt, record 1: the dump ends inside the header of frame 1 (truncated dump?)"},
  };
  // A new Reading is made for each case. The error stays empty when nothing is thrown, so the
  // normal ends compare equal to "".
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.dump << '"');
    Reading r;
    std::string error;
    try {
      read(r, c.dump);
    } catch (const Error& e) {
      error = e.report();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(r.handler.frames.size(), c.frames);
  }
}

}  // namespace
}  // namespace quillmere::ingest

namespace quillmere::testing {
namespace {

TEST(DumpReader, BadDumpsStopTheRunNamingTheDumpAndTheFrameAndKeepWrittenFrames) {
  // This is the text the .partial file must hold after its header when frame 1 was written before
  // the failure.
  const std::string frame1 =
      ":frame    1    1     \"2017/01/01  01:00\"\n   4.000   5.000   6.000\n"
      "   1.000   2.000   3.000\n:EndFrame\n";
  struct Case {
    std::string name, dump, message;
    bool first_frame_written;
  };
  // first_frame_written is true exactly for the errors in frame 2. Since frame 2's header is
  // record 8, 'abc' after 1 and 2 is record 11. nan, inf and 1e39 (beyond a float's range) are all
  // refused as not numbers.
  const Case cases[] = {
      {"empty dump", "", "temp.txt: the dump holds no frame", false},
      {"text for a header", "grid\n1\n", "temp.txt, record 1: the first frame header is not two integers: found 'grid'",
       false},
      {"first frame of another size", "4 2\n",
       "temp.txt, record 1: frame 1 is 4 x 2 (columns x rows) but quillmere.cfg declares 3 x 2", false},
      {"enormous counts", "2000000000 2000000000\n", "frame 1 is 2000000000 x 2000000000", false},
      {"bad value", kDumpFrame + "3 2\n1\n2\nabc\n",
       "temp.txt, record 11: 'abc' is not a number (frame 2, value 3 of 6)", true},
      {"not a number", kDumpFrame + "3 2\n1\nnan\n", "'nan' is not a number (frame 2, value 2 of 6)", true},
      {"infinite value", kDumpFrame + "3 2\ninf\n", "'inf' is not a number (frame 2, value 1 of 6)", true},
      {"too large for a float", kDumpFrame + "3 2\n1e39\n", "'1e39' is not a number (frame 2, value 1 of 6)", true},
      {"truncated", kDumpFrame + "3 2\n1\n2\n", "temp.txt: the dump ends inside frame 2, value 3 of 6", true},
      {"frame of another size", kDumpFrame + "3 3\n",
       "temp.txt, record 8: frame 2 is 3 x 3 (columns x rows) but frame 1 is 3 x 2", true},
      {"text for a later header", kDumpFrame + "next\n",
       "temp.txt, record 8: the header of frame 2 is not two integers", true},
      {"later header cut short", kDumpFrame + "3\n",
       "temp.txt, record 8: the dump ends inside the header of frame 2 (truncated dump?)", true},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    prepare(folder, kStandInDecoder, c.dump);
    const ProgramResult r = run(folder);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
    // When the failure comes after frame 1, the .partial file holds the header and that frame with
    // CR LF line ends. The totals file is never written, whether final or partial.
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c.partial"),
              header_only() + (c.first_frame_written ? with_crlf(frame1) : ""));
    EXPECT_FALSE(folder.exists("glb_2017_pcp.r2c"));
    EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c"));
    EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c.partial"));
  }
}

// The console still shows counts of 0 0 and a padded "Found bad frame" line before the run stops.
TEST(DumpReader, EmptyDumpShowsFoundBadFrame) {
  WorkFolder folder;
  prepare(folder, kStandInDecoder, "");
  const ProgramResult r = run(folder);
  EXPECT_NE(r.out.find("\n xcount,ycount           0           0\n Found bad frame in temp.txt            \n"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace quillmere::testing
