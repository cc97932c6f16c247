// The decoder run and the dump reader seen from the working folder, with a stand-in
// decoder (./wgrib, a shell script) that writes a prepared dump.
#include "ingest/decoder_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

void prepare(const WorkFolder& folder, const std::string& decoder, const std::string& dump) {
  folder.write("quillmere.cfg", test_configuration());
  folder.write("wgrib", decoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  folder.write("dump.txt", dump);
}

// Runs quillmere on `argument`, with an (empty) input file of that name: the stand-in decoders
// do not read it, but the run checks that it is there.
ProgramResult run(const WorkFolder& folder, const std::string& argument = "glb_2017_pcp.grb",
                  const RunOptions& options = {}) {
  if (!folder.exists(argument)) folder.write(argument, "");
  return run_in(folder.path(), QUILLMERE_BINARY, {argument}, options);
}

std::string header_only() { return with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_pcp.r2c")); }

TEST(DecoderCommand, EchoKeeps116ColumnsAndTheWholeNameIsPassed) {
  struct Case {
    std::string argument, passed, echo;
  };
  const std::string options = "   -d all -text -o  temp.txt    ";
  const Case cases[] = {
      {"glb_2017_pcp.grb", "glb_2017_pcp.grb",
       " wgrib glb_2017_pcp.grb" + std::string(16, ' ') + options + std::string(9, ' ') + "\n " + std::string(37, ' ')},
      // exactly 32 characters: no blank before the two separating blanks
      {"glb_2017_pcp_0123456789abcdef.gb", "glb_2017_pcp_0123456789abcdef.gb",
       " wgrib glb_2017_pcp_0123456789abcdef.gb" + options + std::string(9, ' ') + "\n " + std::string(37, ' ')},
      // longer names and names with blanks are passed whole; the echo widens to show them
      {"glb_2017_pcp reanalysis version two.grb", "glb_2017_pcp reanalysis version two.grb",
       " wgrib glb_2017_pcp reanalysis version two.grb" + options + std::string(2, ' ') + "\n " + std::string(44, ' ')},
      // a name that starts with '-' cannot pass for an option
      {"-lb_2017_pcp.grb", "./-lb_2017_pcp.grb",
       " wgrib ./-lb_2017_pcp.grb" + std::string(14, ' ') + options + std::string(9, ' ') + "\n " +
           std::string(37, ' ')},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    prepare(folder, kStandInDecoder, kDumpFrame);
    const ProgramResult r = run(folder, c.argument);
    EXPECT_EQ(r.exit_code, 0) << c.argument << r.err;
    EXPECT_EQ(folder.read("wgrib-args.txt"), lines({c.passed, "-d", "all", "-text", "-o", "temp.txt"}));
    EXPECT_NE(r.out.find("\n" + c.echo + "\n xcount,ycount           3           2\n"), std::string::npos)
        << c.argument << "\n"
        << r.out;
  }
}

TEST(DecoderCommand, CommandTextLayout) {
  EXPECT_EQ(ingest::decoder_command_text("glb_2017_pcp.grb"),
            "wgrib glb_2017_pcp.grb" + std::string(19, ' ') + "-d all -text -o  temp.txt" + std::string(50, ' '));
  EXPECT_EQ(ingest::decoder_command_text("glb_2017_pcp.grb").size(), 116u);
  EXPECT_EQ(ingest::decoder_input_name("-x.grb" + std::string(58, ' ')), "./-x.grb");
  EXPECT_EQ(ingest::decoder_input_name("a b.grb   "), "a b.grb");
}

TEST(DecoderRun, FailuresOfTheDecoderStopTheRun) {
  struct Case {
    std::string name, decoder, message;
    std::map<std::string, std::string> environment;
  };
  const Case cases[] = {
      {"exit status", "#!/bin/sh\necho 'cannot read the input' >&2\nexit 3\n", "failed with exit status 3", {}},
      {"signal", "#!/bin/sh\nkill -9 $$\n", "killed by signal 9", {}},
      {"not found",
       "",
       "wgrib: cannot find the decoder: no executable ./wgrib in the working folder, no wgrib on the PATH, and none "
       "installed with quillmere (",
       {{"PATH", "/nonexistent"}}},
      // an old dump is removed first, so a decoder that writes nothing never passes it off
      {"stale dump", "#!/bin/sh\nexit 0\n", "temp.txt: cannot open for reading", {}},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write("temp.txt", kDumpFrame);
    if (!c.decoder.empty()) {
      folder.write("wgrib", c.decoder);
      std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
    }
    RunOptions options;
    options.environment = c.environment;
    const ProgramResult r = run(folder, "glb_2017_pcp.grb", options);
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos) << c.name;
    // What the run wrote, the frame file's header, is kept beside the name, and said so.
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c.partial"), header_only()) << c.name;
    EXPECT_NE(r.err.find("; what this run wrote is kept in glb_2017_pcp.r2c.partial, and the earlier outputs are as "
                         "they were\n"),
              std::string::npos)
        << c.name << ": " << r.err;
    EXPECT_FALSE(folder.exists("glb_2017_pcp.r2c")) << c.name;
    EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c")) << c.name;
  }
}

TEST(DumpReader, BadDumpsStopTheRunNamingTheDumpAndTheFrameAndKeepWrittenFrames) {
  const std::string frame1 =
      ":frame    1    1     \"2017/01/01  01:00\"\n   4.000   5.000   6.000\n"
      "   1.000   2.000   3.000\n:EndFrame\n";
  struct Case {
    std::string name, dump, message;
    bool first_frame_written;
  };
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
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c.partial"),
              header_only() + (c.first_frame_written ? with_crlf(frame1) : ""));
    EXPECT_FALSE(folder.exists("glb_2017_pcp.r2c"));
    EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c"));
    EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c.partial"));
  }
}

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
