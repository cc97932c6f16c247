// The decoder run seen from the working folder, with a stand-in decoder (./wgrib, a shell
// script) that writes a prepared dump.
#include "ingest/decoder_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "stand_in_run.h"

namespace quillmere::testing {
namespace {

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

}  // namespace
}  // namespace quillmere::testing
