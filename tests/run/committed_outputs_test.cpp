// A failed run never replaces earlier output. Each case is a whole run in a folder that holds
// an earlier good run: afterwards every earlier output is as it was, byte for byte, and what
// the failed run wrote is in NAME.partial (the frames written before the fault, as ever).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOutputs = {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz", "fort.888",
                                           "fort.777"};

// 64-bit FNV-1a of a file's bytes, read in large blocks: outputs compared without holding two
// copies of a large frame file.
std::uint64_t digest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::vector<char> block(1 << 20);
  std::uint64_t h = 1469598103934665603ULL;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    for (std::streamsize k = 0; k < in.gcount(); ++k) {
      h = (h ^ static_cast<unsigned char>(block[static_cast<std::size_t>(k)])) * 1099511628211ULL;
    }
  }
  return h;
}

// The digests of the five outputs of a run in `folder`.
std::map<std::string, std::uint64_t> outputs_of(const std::string& folder) {
  std::map<std::string, std::uint64_t> d;
  for (const std::string& name : kOutputs) d[name] = digest(folder + "/" + name);
  return d;
}

// An 8 x 5 grid, 6-hourly: the configuration of make_sample_grib's years below.
std::string configuration(const std::string& counts = "8\n5\n") {
  return "-22.5\n-112.5\n" + counts + "45.0\n45.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n";
}

// The same for make_sample_grib's 1-degree grid of 360 x 181.
const char* const kOneDegreeConfiguration = "-0.5\n-90.5\n360\n181\n1.0\n1.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n";

// A folder holding a good run of `frames` frames of glb_2017_pcp.grb, converted through our
// wgrib; `good` is the digest of each of its outputs.
struct EarlierRun {
  // `grid`: "8 5" or "360 181".
  explicit EarlierRun(const std::string& path, long frames = 40, const std::string& grid = "8 5") : folder(path) {
    const std::string ni = grid.substr(0, grid.find(' '));
    const std::string nj = grid.substr(grid.find(' ') + 1);
    run_ok(folder, MAKE_SAMPLE_GRIB_BINARY,
           {"--var", "pcp", "--ni", ni, "--nj", nj, "--frames", std::to_string(frames), "-o", "glb_2017_pcp.grb"});
    write("quillmere.cfg", ni == "8" ? configuration() : kOneDegreeConfiguration);
    fs::create_symlink(WGRIB_BINARY, folder + "/wgrib");
    const ProgramResult r = run_in(folder, QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    good = outputs_of(folder);
    for (const auto& [name, d] : good) EXPECT_NE(d, digest("/nonexistent")) << name << " not written";
  }
  // The same good run, copied into `path` (its dump left out, as convert-many does).
  EarlierRun(const std::string& path, const EarlierRun& from) : folder(path), good(from.good) {
    for (const std::string& name : kOutputs) fs::copy_file(from.folder + "/" + name, folder + "/" + name);
    fs::copy_file(from.folder + "/glb_2017_pcp.grb", folder + "/glb_2017_pcp.grb");
    fs::copy_file(from.folder + "/quillmere.cfg", folder + "/quillmere.cfg");
    fs::create_symlink(WGRIB_BINARY, folder + "/wgrib");
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  }
  bool partial(const std::string& name) const { return fs::exists(folder + "/" + name + ".partial"); }
  std::string read(const std::string& name) const { return read_file(folder + "/" + name); }

  std::string folder;
  std::map<std::string, std::uint64_t> good;
};

void expect_earlier_outputs_kept(const EarlierRun& run) { EXPECT_EQ(outputs_of(run.folder), run.good); }

ProgramResult rerun(const EarlierRun& run, const RunOptions& options = {}) {
  return run_in(run.folder, QUILLMERE_BINARY, {"glb_2017_pcp.grb"}, options);
}

TEST(CommittedOutputs, AFailedRunLeavesTheEarlierOutputsAndItsOwnAsPartial) {
  struct Case {
    const char* what;
    void (*arrange)(const EarlierRun&);
    std::string message;
    std::map<std::string, std::string> environment = {};
  };
  const Case cases[] = {
      {"input of random bytes",
       [](const EarlierRun& r) {
         std::string noise(5000, '\0');
         for (std::size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<char>((k * 7919 + 13) % 251);
         r.write("glb_2017_pcp.grb", noise);
       },
       "the decoder failed with exit status"},
      {"empty input", [](const EarlierRun& r) { r.write("glb_2017_pcp.grb", ""); },
       "the decoder failed with exit status"},
      {"decoder killed",
       [](const EarlierRun& r) {
         fs::remove(r.folder + "/wgrib");
         r.write("wgrib", "#!/bin/sh\nkill -9 $$\n");
         fs::permissions(r.folder + "/wgrib", fs::perms::owner_all);
       },
       "the decoder was killed by signal 9"},
      {"a bad value in frame 3",
       [](const EarlierRun& r) {
         fs::remove(r.folder + "/wgrib");
         r.write("wgrib", kStandInDecoder);
         fs::permissions(r.folder + "/wgrib", fs::perms::owner_all);
         std::string frame = "8 5\n";
         for (int k = 0; k < 40; ++k) frame += "1.5\n";
         r.write("dump.txt", frame + frame + "8 5\nabc\n");
       },
       "temp.txt, record 84: 'abc' is not a number (frame 3, value 1 of 40)"},
      // Converted all the same, as the setting says, past the check of the configuration against
      // the GRIB file (which stops such a run before anything is written), to the frames' own.
      {"counts of 46000 x 46000 for an 8 x 5 grid",
       [](const EarlierRun& r) { r.write("quillmere.cfg", configuration("46000\n46000\n")); },
       "frame 1 is 8 x 5 (columns x rows) but quillmere.cfg declares 46000 x 46000",
       {{"QUILLMERE_RECORD_CHECK", "warn"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    const EarlierRun earlier(folder.path());
    ASSERT_FALSE(HasFatalFailure());
    c.arrange(earlier);
    const auto started = std::chrono::steady_clock::now();
    RunOptions options;
    options.environment = c.environment;
    const ProgramResult r = rerun(earlier, options);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
    expect_earlier_outputs_kept(earlier);
    // The frame file's header at least; no yearly total.
    ASSERT_TRUE(earlier.partial("glb_2017_pcp.r2c"));
    EXPECT_NE(earlier.read("glb_2017_pcp.r2c.partial").find(":EndHeader"), std::string::npos);
    EXPECT_NE(r.err.find("what this run wrote is kept in glb_2017_pcp.r2c.partial"), std::string::npos) << r.err;
    EXPECT_FALSE(earlier.partial("2017_sum_pcp.r2c"));
  }
}

// The frames written before the bad record stay in the partial frame file, with the node list
// and side files the run had begun, and the report names them all.
TEST(CommittedOutputs, ThePartialFilesHoldTheFramesWrittenBeforeTheFault) {
  WorkFolder folder;
  const EarlierRun earlier(folder.path());
  ASSERT_FALSE(HasFatalFailure());
  fs::remove(earlier.folder + "/wgrib");
  earlier.write("wgrib", kStandInDecoder);
  fs::permissions(earlier.folder + "/wgrib", fs::perms::owner_all);
  // Frames 1 and 2 as the earlier run's first two, by taking its dump's first 2 x 41 records.
  const std::string dump = earlier.read("temp.txt");
  std::size_t cut = 0;
  for (int k = 0; k < 82; ++k) cut = dump.find('\n', cut) + 1;
  earlier.write("dump.txt", dump.substr(0, cut) + "8 5\n1\nx\n");
  const ProgramResult r = rerun(earlier);
  EXPECT_EQ(r.exit_code, 1);
  expect_earlier_outputs_kept(earlier);
  const std::string old_frames = earlier.read("glb_2017_pcp.r2c");
  const std::size_t third = old_frames.find(":frame    3");
  ASSERT_NE(third, std::string::npos);
  EXPECT_EQ(earlier.read("glb_2017_pcp.r2c.partial"), old_frames.substr(0, third));
  EXPECT_EQ(earlier.read("glb_nodes.xyz.partial"), earlier.read("glb_nodes.xyz"));
  EXPECT_EQ(earlier.read("fort.888").substr(0, earlier.read("fort.888.partial").size()),
            earlier.read("fort.888.partial"));
  EXPECT_NE(r.err.find("; what this run wrote is kept in glb_2017_pcp.r2c.partial, glb_nodes.xyz.partial, "
                       "fort.888.partial and fort.777.partial, and the earlier outputs are as they were\n"),
            std::string::npos)
      << r.err;
  // A later good run takes their place and leaves no partial output behind.
  fs::remove(earlier.folder + "/wgrib");
  fs::create_symlink(WGRIB_BINARY, earlier.folder + "/wgrib");
  EXPECT_EQ(rerun(earlier).exit_code, 0);
  for (const std::string& name : kOutputs) EXPECT_FALSE(earlier.partial(name)) << name;
  EXPECT_EQ(outputs_of(earlier.folder), earlier.good);
}

// Links at the outputs' names are replaced, never written through; what they point at stays.
TEST(CommittedOutputs, SymbolicLinksAtTheNamesAreReplaced) {
  WorkFolder folder;
  WorkFolder elsewhere;
  const EarlierRun earlier(folder.path());
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& name : kOutputs) {
    elsewhere.write(name, "precious " + name + "\n");
    fs::remove(earlier.folder + "/" + name);
    fs::create_symlink(elsewhere.file(name), earlier.folder + "/" + name);
  }
  // A stale partial that is a link too.
  fs::create_symlink(elsewhere.file("glb_nodes.xyz"), earlier.folder + "/glb_nodes.xyz.partial");
  const ProgramResult r = rerun(earlier);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const std::string& name : kOutputs) {
    EXPECT_EQ(elsewhere.read(name), "precious " + name + "\n") << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(earlier.folder + "/" + name))) << name;
    EXPECT_FALSE(earlier.partial(name)) << name;
  }
  EXPECT_EQ(outputs_of(earlier.folder), earlier.good);
}

// A console whose reader has gone: the run stops, saying so, and replaces nothing.
TEST(CommittedOutputs, AConsoleClosedEarlyReplacesNothing) {
  WorkFolder folder;
  const EarlierRun earlier(folder.path());
  ASSERT_FALSE(HasFatalFailure());
  const ProgramResult r = run_in(
      earlier.folder, "/bin/bash",
      {"-c", std::string("'") + QUILLMERE_BINARY + "' glb_2017_pcp.grb | head -n 1 >/dev/null; exit ${PIPESTATUS[0]}"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
  expect_earlier_outputs_kept(earlier);
}

// A run killed part-way: a 1-degree year, killed once the frame file has grown past its first
// blocks, before the end.
TEST(CommittedOutputs, ARunKilledPartWayReplacesNothing) {
  WorkFolder folder;
  const EarlierRun earlier(folder.path(), 300, "360 181");
  ASSERT_FALSE(HasFatalFailure());
  const std::string partial = earlier.folder + "/glb_2017_pcp.r2c.partial";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(earlier.folder.c_str()) != 0) _exit(125);
    setenv("SOURCE_DATE_EPOCH", kFixedClockEpoch, 1);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(QUILLMERE_BINARY, QUILLMERE_BINARY, "glb_2017_pcp.grb", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool killed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(partial, ec);
    if (!ec && size > (8u << 20)) {
      killed = kill(pid, SIGKILL) == 0;
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before it could be caught
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!killed) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(killed) << "the run ended before it could be killed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  expect_earlier_outputs_kept(earlier);
  EXPECT_GT(fs::file_size(partial), 8u << 20);
  EXPECT_LT(fs::file_size(partial), fs::file_size(earlier.folder + "/glb_2017_pcp.r2c"));
}

// A run killed at each rename of its outputs (strace injects SIGKILL at the Nth rename: the
// intent record's, then each output's), then the next run in the folder: once it has started,
// the folder holds either the whole earlier set or the whole new one, never a mix.
TEST(CommittedOutputs, AKillDuringTheRenamesLeavesOneWholeSetOnceTheNextRunStarts) {
  WorkFolder made;
  fs::create_directory(made.path() + "/a");
  fs::create_directory(made.path() + "/b");
  const EarlierRun earlier(made.path() + "/a", 40);
  const EarlierRun later(made.path() + "/b", 40);
  ASSERT_FALSE(HasFatalFailure());
  // The later run's input: other rain.
  run_ok(later.folder, MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "pcp", "--ni", "8", "--nj", "5", "--frames", "40", "--seed", "2", "-o", "glb_2017_pcp.grb"});
  ASSERT_EQ(run_in(later.folder, QUILLMERE_BINARY, {"glb_2017_pcp.grb"}).exit_code, 0);
  const std::map<std::string, std::uint64_t> new_set = outputs_of(later.folder);
  ASSERT_NE(new_set, earlier.good);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("killed at rename " + std::to_string(n));
    WorkFolder folder;
    const EarlierRun run(folder.path(), earlier);
    fs::remove(run.folder + "/glb_2017_pcp.grb");
    fs::copy_file(later.folder + "/glb_2017_pcp.grb", run.folder + "/glb_2017_pcp.grb");
    // LeakSanitizer cannot run under ptrace: a sanitizer build's programs would fail at exit.
    RunOptions traced;
    traced.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    run_in(run.folder, STRACE_BINARY,
           {"-f", "-o", "/dev/null", "-e", "trace=rename", "-e", "inject=rename:signal=KILL:when=" + std::to_string(n),
            QUILLMERE_BINARY, "glb_2017_pcp.grb"},
           traced);
    // The next run: it stops at once (no such input), once it has started.
    run_in(run.folder, QUILLMERE_BINARY, {"glb_2016_pcp.grb"});
    const std::map<std::string, std::uint64_t> found = outputs_of(run.folder);
    EXPECT_TRUE(found == earlier.good || found == new_set) << "a mix of two runs' outputs";
    // Past the last rename the run ends well, with the new set.
    if (n == 7) {
      EXPECT_EQ(found, new_set);
    }
    EXPECT_FALSE(fs::exists(run.folder + "/.quillmere-commit"));
  }
}

// A link planted at temp.txt after quillmere removed the earlier dump, before the decoder
// makes it (here by a ./wgrib that plants it, then runs ours): the decoder refuses to write
// through it, the file it points to is untouched, and the earlier outputs stay.
TEST(CommittedOutputs, ALinkPlantedAtTheDumpIsNotWrittenThrough) {
  WorkFolder folder;
  const EarlierRun earlier(folder.path(), 8);
  ASSERT_FALSE(HasFatalFailure());
  earlier.write("victim", "someone else's file");
  fs::remove(earlier.folder + "/wgrib");
  earlier.write("wgrib", std::string("#!/bin/sh\nln -s victim temp.txt\nexec '") + WGRIB_BINARY + "' \"$@\"\n");
  fs::permissions(earlier.folder + "/wgrib", fs::perms::owner_all);
  const ProgramResult r = rerun(earlier);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("it is a symbolic link, and a dump is never written through one"), std::string::npos) << r.err;
  EXPECT_EQ(earlier.read("victim"), "someone else's file");
  expect_earlier_outputs_kept(earlier);
}

// A small file system of our own, mounted for the test (root only) and unmounted after.
class SmallDisk {
 public:
  SmallDisk(const std::string& where, std::uintmax_t bytes) : where_(where) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

// Pages of 4 KiB a file of `bytes` takes on the small disk.
std::uintmax_t pages(std::uintmax_t bytes) { return (bytes + 4095) / 4096; }

// Disk full while the run writes: the dump, the frames, or the yearly total. The disk holds the
// earlier run's outputs and inputs and a given room beyond them.
TEST(CommittedOutputs, ADiskFullReplacesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  // The sizes of everything a run leaves, from a run on an ordinary disk.
  WorkFolder reference;
  const EarlierRun sized(reference.path());
  ASSERT_FALSE(HasFatalFailure());
  const auto size_of = [&](const std::string& name) { return pages(fs::file_size(sized.folder + "/" + name)); };
  std::uintmax_t kept = size_of("glb_2017_pcp.grb") + size_of("quillmere.cfg");
  for (const std::string& name : kOutputs) kept += size_of(name);
  const std::uintmax_t dump = size_of("temp.txt");
  const std::uintmax_t nodes = size_of("glb_nodes.xyz");
  const std::uintmax_t frames = size_of("glb_2017_pcp.r2c") + size_of("fort.888") + size_of("fort.777");

  struct Case {
    const char* what;
    std::uintmax_t room;  // pages beyond the earlier run's files
    std::string message;
  };
  const Case cases[] = {
      {"during the dump", dump / 2, "the decoder failed"},
      {"during the frames", dump + nodes + size_of("glb_2017_pcp.r2c") / 2, "No space left on device (disk full?)"},
      {"during the total", dump + nodes + frames, "2017_sum_pcp.r2c.partial: write failed: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    const SmallDisk disk(folder.path(), (kept + c.room) * 4096);
    if (!disk.mounted()) GTEST_SKIP() << "a small file system cannot be mounted here";
    const EarlierRun earlier(folder.path(), sized);
    const ProgramResult r = rerun(earlier);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    expect_earlier_outputs_kept(earlier);
    EXPECT_TRUE(earlier.partial("glb_2017_pcp.r2c"));
    EXPECT_NE(r.err.find("what this run wrote is kept in glb_2017_pcp.r2c.partial"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quillmere::testing
