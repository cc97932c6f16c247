// The dump read while the decoder writes it gives what reading it after the decoder gives, for
// success and for every failure: the same console, messages and exit status, and the same
// files left in the folder, byte for byte. Each case runs quillmere twice on the same input
// with the same stand-in decoder, once carrying the mark that lets quillmere follow its dump and
// once with the mark blotted out.
#include "base/followed_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ingest/dump_follower.h"
#include "support/program_run.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

const char* const kConfiguration = "-22.5\n-112.5\n8\n5\n45.0\n45.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n";

// The stand-in decoder without its mark: the same program, which quillmere reads after it ends.
std::string unmarked_copy(const std::string& folder) {
  std::string program = read_file(MARKED_STAND_IN_BINARY);
  const std::string mark = kFollowedDumpMark;
  for (std::size_t at = program.find(mark); at != std::string::npos; at = program.find(mark, at)) {
    std::fill_n(program.begin() + static_cast<std::ptrdiff_t>(at), mark.size(), 'x');
  }
  const std::string path = folder + "/unmarked-stand-in";
  std::ofstream(path, std::ios::binary) << program;
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// Every file of `folder` but the decoder, by name.
std::map<std::string, std::string> files_of(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "wgrib") files[name] = entry.is_regular_file() ? read_file(entry.path().string()) : "(not a file)";
  }
  return files;
}

// The input, the decoder's dump and inventory of it as our wgrib makes them, and variants.
class Inputs {
 public:
  Inputs() {
    make_year("glb_2017_pcp.grb", "2017", "dump.txt", "inventory.txt");
    make_year("other_2016.grb", "2016", "dump_2016.txt", "inventory_2016.txt");
    unmarked_ = unmarked_copy(folder_.path());
    std::string dump = folder_.read("dump.txt");
    // Frame 3's header says another grid; a value of frame 5 is not a number.
    std::size_t at = 0;
    for (int frame = 0; frame < 3; ++frame) at = dump.find("8 5\n", at + 1);
    folder_.write("dump_bad_header.txt", dump.substr(0, at) + "8 6\n" + dump.substr(at + 4));
    at = 0;
    for (int frame = 0; frame < 5; ++frame) at = dump.find("8 5\n", at + 1);
    folder_.write("dump_bad_value.txt", dump.substr(0, at + 8) + "1.5x\n" + dump.substr(at + 8));
  }
  std::string file(const std::string& name) const { return folder_.file(name); }
  std::string size_of(const std::string& name) const { return std::to_string(folder_.read(name).size()); }
  const std::string& unmarked() const { return unmarked_; }

 private:
  void make_year(const std::string& grib, const std::string& year, const std::string& dump,
                 const std::string& inventory) {
    run_ok(folder_.path(), MAKE_SAMPLE_GRIB_BINARY,
           {"--var", "pcp", "--ni", "8", "--nj", "5", "--frames", "300", "--year", year, "--missing-every", "7", "-o",
            grib});
    const ProgramResult r = run_ok(folder_.path(), WGRIB_BINARY, {grib, "-d", "all", "-text", "-o", dump});
    folder_.write(inventory, r.out);
  }

  WorkFolder folder_;
  std::string unmarked_;
};

struct Outcome {
  ProgramResult run;
  std::map<std::string, std::string> files;
};

Outcome run_quillmere(const Inputs& inputs, const std::string& decoder, const RunOptions& options) {
  WorkFolder folder;
  fs::copy_file(inputs.file("glb_2017_pcp.grb"), folder.file("glb_2017_pcp.grb"));
  folder.write("quillmere.cfg", kConfiguration);
  fs::copy_file(decoder, folder.file("wgrib"));
  Outcome outcome;
  outcome.run = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"}, options);
  outcome.files = files_of(folder.path());
  return outcome;
}

TEST(FollowedDump, EveryOutcomeIsTheOneOfReadingAfterTheDecoder) {
  const Inputs inputs;
  ASSERT_FALSE(HasFatalFailure());
  const std::string half = std::to_string(std::stoul(inputs.size_of("dump.txt")) / 2);
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    int exit_code;
    std::string message;  // in standard error
  };
  const Case cases[] = {
      {"a whole dump", {}, 0, ""},
      {"a whole dump, written slowly in odd pieces", {{"STAND_IN_CHUNK", "997"}, {"STAND_IN_PAUSE_US", "300"}}, 0, ""},
      {"side files sent to a device", {{"FORT888", "/dev/null"}, {"FORT777", "/dev/null"}}, 0, ""},
      {"a decoder failing half-way",
       {{"STAND_IN_STOP_AT", half},
        {"STAND_IN_END", "exit 3"},
        {"STAND_IN_CHUNK", "4000"},
        {"STAND_IN_PAUSE_US", "1000"}},
       1,
       "the decoder failed with exit status 3"},
      {"a decoder killed half-way",
       {{"STAND_IN_STOP_AT", half},
        {"STAND_IN_END", "signal 9"},
        {"STAND_IN_CHUNK", "4000"},
        {"STAND_IN_PAUSE_US", "1000"}},
       1,
       "the decoder was killed by signal 9"},
      {"a decoder stopping half-way without a word", {{"STAND_IN_STOP_AT", half}}, 1, "the dump ends inside"},
      {"no dump made", {{"STAND_IN_DUMP", ""}}, 1, "temp.txt: cannot open for reading"},
      {"a header of another grid",
       {{"STAND_IN_DUMP", inputs.file("dump_bad_header.txt")}},
       1,
       "is 8 x 6 (columns x rows) but frame 1 is 8 x 5"},
      {"a value that is not a number", {{"STAND_IN_DUMP", inputs.file("dump_bad_value.txt")}}, 1, "1.5x"},
      {"records of another year, which the check stops",
       {{"STAND_IN_INVENTORY", inputs.file("inventory_2016.txt")},
        {"STAND_IN_CHUNK", "4000"},
        {"STAND_IN_PAUSE_US", "1000"}},
       1,
       "of a year ending in 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.environment = {{"STAND_IN_DUMP", inputs.file("dump.txt")},
                           {"STAND_IN_INVENTORY", inputs.file("inventory.txt")}};
    for (const auto& [name, value] : c.settings) options.environment[name] = value;
    const Outcome followed = run_quillmere(inputs, MARKED_STAND_IN_BINARY, options);
    const Outcome after = run_quillmere(inputs, inputs.unmarked(), options);
    EXPECT_EQ(followed.run.exit_code, c.exit_code) << followed.run.err;
    EXPECT_NE(followed.run.err.find(c.message), std::string::npos) << followed.run.err;
    EXPECT_EQ(followed.run.exit_code, after.run.exit_code);
    EXPECT_EQ(followed.run.signal, after.run.signal);
    EXPECT_EQ(followed.run.out, after.run.out);
    EXPECT_EQ(followed.run.err, after.run.err);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after.files) names.push_back(name);
    std::vector<std::string> followed_names;
    for (const auto& [name, bytes] : followed.files) followed_names.push_back(name);
    ASSERT_EQ(followed_names, names);
    for (const auto& [name, bytes] : after.files) EXPECT_TRUE(followed.files.at(name) == bytes) << name;
  }
}

// Only the decoder built with quillmere is followed: it is known by its mark, through links too.
TEST(FollowedDump, OnlyAMarkedDecoderIsFollowed) {
  WorkFolder folder;
  const std::string unmarked = unmarked_copy(folder.path());
  folder.write("script", "#!/bin/sh\nexec wgrib \"$@\"\n");
  fs::create_symlink(WGRIB_BINARY, folder.file("link"));
  EXPECT_TRUE(ingest::dump_may_be_followed(WGRIB_BINARY));
  EXPECT_TRUE(ingest::dump_may_be_followed(folder.file("link")));
  EXPECT_TRUE(ingest::dump_may_be_followed(MARKED_STAND_IN_BINARY));
  EXPECT_FALSE(ingest::dump_may_be_followed(unmarked));
  EXPECT_FALSE(ingest::dump_may_be_followed(folder.file("script")));
  EXPECT_FALSE(ingest::dump_may_be_followed(folder.file("none")));
  EXPECT_FALSE(ingest::dump_may_be_followed(folder.path()));
}

}  // namespace
}  // namespace quillmere::testing
