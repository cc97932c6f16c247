// Faults around a run: output that cannot be written, a decoder that cannot decode, odd
// arguments. Each must stop with a message naming the file, a non-zero exit, no "Normal
// ending", and every file written before the fault intact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/grib_fixtures.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

// Three copies of one dump frame, so that a run writes three frames before any fault that strikes
// late, and three_frame_file can give the bytes expected of them.
const std::string kThreeFrames = kDumpFrame + kDumpFrame + kDumpFrame;

// The frame file of kThreeFrames: header, then three frames of rows 4 5 6 and 1 2 3 ("NW").
std::string three_frame_file() {
  std::string frames;
  const char* const stamps[] = {"01:00", "07:00", "13:00"};
  for (int k = 1; k <= 3; ++k) {
    // Each frame line carries its number twice and a stamp that advances six hours per frame, then
    // the two value rows, which come out in the order 4 5 6 first.
    frames += ":frame    " + std::to_string(k) + "    " + std::to_string(k) + "     \"2017/01/01  " + stamps[k - 1] +
              "\"\n   4.000   5.000   6.000\n   1.000   2.000   3.000\n:EndFrame\n";
  }
  // The header fixture and the frames are passed through with_crlf as one text, so the header and
  // frame lines get the same line endings.
  return with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_pcp.r2c") + frames);
}

// A working folder with an (empty) input file, which the stand-in decoder does not read.
void prepare(const WorkFolder& folder, const std::string& dump) {
  folder.write("quillmere.cfg", test_configuration());
  folder.write("glb_2017_pcp.grb", "");
  folder.write("wgrib", kStandInDecoder);
  // Group and others get read and execute as well as the owner, because FolderThatCannotBeWritten
  // runs the program as user 65534, and that user must still be able to start this decoder.
  fs::permissions(folder.file("wgrib"), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                            fs::perms::group_read | fs::perms::others_read);
  folder.write("dump.txt", dump);
}

// The message need only appear somewhere on standard error. A zero signal tells an orderly
// non-zero exit apart from a crash, which would also give a non-zero status.
void expect_failure(const ProgramResult& r, const std::string& message) {
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(r.signal, 0) << "crashed";
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
}

// FORT888 and FORT777 point those outputs at /dev/full, so their writes fail only after the frames
// have gone out. Folder-shaped outputs fail when they are opened.
TEST(Faults, OutputThatCannotBeWritten) {
  struct Case {
    std::string name;
    std::function<void(const WorkFolder&)> arrange;
    std::map<std::string, std::string> environment;
    std::string message;
    bool frames_written;
  };
  const Case cases[] = {
      {"frame file is a folder",
       [](const WorkFolder& f) { fs::create_directory(f.file("glb_2017_pcp.r2c")); },
       {},
       "glb_2017_pcp.r2c: cannot open for writing: Is a directory",
       false},
      {"node list is a folder",
       [](const WorkFolder& f) { fs::create_directory(f.file("glb_nodes.xyz")); },
       {},
       "glb_nodes.xyz: cannot open for writing: Is a directory",
       false},
      {"dump is a folder",
       [](const WorkFolder& f) { fs::create_directory(f.file("temp.txt")); },
       {},
       "temp.txt: cannot remove the dump of an earlier run",
       false},
      {"frame lines on a full disk",
       [](const WorkFolder&) {},
       {{"FORT888", "/dev/full"}},
       "/dev/full: write failed: No space left on device (disk full?)",
       true},
      {"probe lines on a full disk",
       [](const WorkFolder&) {},
       {{"FORT777", "/dev/full"}},
       "/dev/full: write failed: No space left on device (disk full?)",
       true},
      {"total file is a folder",
       [](const WorkFolder& f) { fs::create_directory(f.file("2017_sum_pcp.r2c")); },
       {},
       "2017_sum_pcp.r2c: cannot open for writing: Is a directory",
       true},
  };
  // Each case gets a fresh folder, so files left by one case cannot change the outcome of the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    prepare(folder, kThreeFrames);
    c.arrange(folder);
    RunOptions options;
    options.environment = c.environment;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"}, options);
    expect_failure(r, c.message);
    // Only the cases that fail after the frames are written check the .partial file, which must
    // then hold all three frames exactly.
    if (c.frames_written) {
      EXPECT_EQ(folder.read("glb_2017_pcp.r2c.partial"), three_frame_file());
    }
  }
}

TEST(Faults, TotalFileThatCannotBeOpenedIsShownOnTheConsole) {
  WorkFolder folder;
  prepare(folder, kThreeFrames);
  fs::create_directory(folder.file("2017_sum_pcp.r2c"));
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  // The console's last line is the message padded by 24 blanks and a newline, so the tail of
  // standard output is compared byte for byte.
  const std::string line = " unable to open 2017_sum_pcp.r2c" + std::string(24, ' ') + "\n";
  ASSERT_GE(r.out.size(), line.size());
  EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
}

// Root writes anywhere, so the read-only folder is tried as an ordinary user: the program
// is copied into the folder, which that user may read but not write.
TEST(Faults, FolderThatCannotBeWritten) {
  WorkFolder folder;
  prepare(folder, kThreeFrames);
  fs::copy_file(QUILLMERE_BINARY, folder.file("quillmere"));
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // As root, setpriv clears the groups and drops to uid and gid 65534, so the folder's missing
  // write bit takes effect.
  const bool root = geteuid() == 0;
  const std::string program = root ? "/usr/bin/setpriv" : folder.file("quillmere");
  std::vector<std::string> args = {"glb_2017_pcp.grb"};
  if (root) {
    args = {"--reuid=65534", "--regid=65534", "--clear-groups", folder.file("quillmere"), "glb_2017_pcp.grb"};
  }
  const ProgramResult r = run_in(folder.path(), program, args);
  expect_failure(r, "glb_2017_pcp.r2c: cannot open for writing: Permission denied");
  // Even on failure, the console names the frame file on the line after the row of hashes.
  EXPECT_NE(r.out.find(" ##########################\nglb_2017_pcp.r2c\n"), std::string::npos) << r.out;
}

TEST(Faults, GribFilesOurDecoderCannotRead) {
  wgrib_test::RegularGrib grib;
  grib.values = std::vector<double>(12, 1.0);
  const std::string message = wgrib_test::encode_regular_grib1(grib);
  const std::pair<std::string, std::string> cases[] = {
      {"empty", ""},
      {"not GRIB", "station,date,precipitation\nA,2017-01-01,0.5\n"},
      {"truncated", message + message.substr(0, message.size() / 2)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write("glb_2017_pcp.grb", bytes);
    fs::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
    expect_failure(r, "the decoder failed with exit status");
    EXPECT_NE(r.err.find("wgrib: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("glb_2017_pcp.grb"), std::string::npos) << r.err;
    // The header is written before the decoder runs, so the .partial file keeps exactly the header
    // and no frames.
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c.partial"),
              with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_pcp.r2c")));
  }
}

TEST(Faults, ArgumentOf200Characters) {
  WorkFolder folder;
  prepare(folder, kDumpFrame);
  // 13 plus 187 characters make an argument of 200.
  const std::string argument = "glb_2017_pcp_" + std::string(187, 'a');
  // Only the 64-character prefix exists as a file, so the run can end well only if it opens the
  // shortened name.
  folder.write(argument.substr(0, 64), "");
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {argument});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The decoder is asked for the first 64 characters, the frame file named from the year.
  EXPECT_EQ(folder.read("wgrib-args.txt"), lines({argument.substr(0, 64), "-d", "all", "-text", "-o", "temp.txt"}));
  EXPECT_TRUE(folder.exists("glb_2017_pcp.r2c"));
}

}  // namespace
}  // namespace quillmere::testing
