// One run per working folder: a run started where another is going on stops at once, exit
// status 1, touching nothing; two runs started together in one folder never both end well
// unless each wrote what it writes alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

// Every entry of `folder`: its content (a link's target) and its modification time.
std::map<std::string, std::tuple<std::string, long, long>> snapshot(const std::string& folder) {
  std::map<std::string, std::tuple<std::string, long, long>> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    struct stat st {};
    EXPECT_EQ(lstat(e.path().c_str(), &st), 0) << e.path();
    const std::string content = e.is_symlink() ? fs::read_symlink(e.path()).string() : read_file(e.path().string());
    entries[e.path().filename().string()] = {content, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  return entries;
}

// The names of the entries that differ or are missing, rather than their (long) contents.
template <typename Entry>
std::string differing(const std::map<std::string, Entry>& got, const std::map<std::string, Entry>& want) {
  std::string names;
  for (const auto& [name, entry] : want) {
    const auto it = got.find(name);
    if (it == got.end() || it->second != entry) names += name + " ";
  }
  for (const auto& [name, entry] : got) {
    if (want.count(name) == 0) names += name + " (new) ";
  }
  return names;
}

// The lock a run takes, taken here as another run would hold it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

std::string lock_message(const std::string& folder) {
  return "quillmere: " + fs::canonical(folder).string() +
         ": another quillmere run is using this folder, and two runs in one folder overwrite each other's files: run "
         "each year in a folder of its own (convert-many does so)\n";
}

TEST(FolderLock, RunInAFolderAnotherRunHoldsStopsTouchingNothing) {
  WorkFolder folder;
  folder.write("quillmere.cfg", test_configuration());
  folder.write("glb_2017_pcp.grb", "");
  folder.write("wgrib", kStandInDecoder);
  fs::permissions(folder.file("wgrib"), fs::perms::owner_all);
  folder.write("dump.txt", kDumpFrame + kDumpFrame);
  const ProgramResult earlier = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(earlier.exit_code, 0) << earlier.err;
  // The lock is on the folder itself: a run leaves no lock file behind.
  std::map<std::string, std::tuple<std::string, long, long>> before = snapshot(folder.path());
  std::string names;
  for (const auto& [name, entry] : before) names += name + " ";
  EXPECT_EQ(names,
            "2017_sum_pcp.r2c dump.txt fort.777 fort.888 glb_2017_pcp.grb glb_2017_pcp.r2c glb_nodes.xyz "
            "quillmere.cfg temp.txt wgrib wgrib-args.txt ");

  {
    const HeldLock other_run(folder.path());
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 300);
    EXPECT_EQ(r.err, lock_message(folder.path()));
    EXPECT_EQ(differing(snapshot(folder.path()), before), "");
  }
  // --help and --version take no lock.
  {
    const HeldLock other_run(folder.path());
    for (const char* request : {"--help", "--version"}) {
      const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {request});
      EXPECT_EQ(r.exit_code, 0) << request << ": " << r.err;
    }
  }
  // Once the other run has ended, the folder is free again.
  const ProgramResult again = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(snapshot(folder.path()).size(), before.size()) << "no lock file is left";
}

// The files a run of `year` writes, as it writes them alone in a folder of its own.
std::map<std::string, std::string> outputs(const WorkFolder& folder, const std::string& year) {
  std::map<std::string, std::string> files;
  for (const std::string& name : {"glb_" + year + "_pcp.r2c", year + "_sum_pcp.r2c"}) {
    files[name] = folder.exists(name) ? folder.read(name) : "(none)";
  }
  return files;
}

// The same of the files every run writes under the same name, which the run that ends last leaves.
std::map<std::string, std::string> shared_outputs(const WorkFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string name : {"temp.txt", "fort.888", "fort.777", "glb_nodes.xyz"}) {
    files[name] = folder.exists(name) ? folder.read(name) : "(none)";
  }
  return files;
}

void make_year(const WorkFolder& folder, const std::string& year) {
  const ProgramResult r = run_in(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
                                 {"--var", "pcp", "--year", year, "--ni", "8", "--nj", "5", "--missing-every", "0",
                                  "-o", "glb_" + year + "_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

const char* const kConfiguration = "-22.5\n-112.5\n8\n5\n45.0\n45.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n";

TEST(FolderLock, TwoRunsStartedTogetherInOneFolderNeverBothEndWellWithMixedFiles) {
  const std::string years[] = {"2017", "2018"};
  // Each year alone, in a folder of its own.
  WorkFolder sources;
  std::map<std::string, std::string> alone[2];
  std::map<std::string, std::string> alone_shared[2];
  for (int k = 0; k < 2; ++k) {
    make_year(sources, years[k]);
    WorkFolder folder;
    folder.write("quillmere.cfg", kConfiguration);
    fs::copy_file(sources.file("glb_" + years[k] + "_pcp.grb"), folder.file("glb_" + years[k] + "_pcp.grb"));
    fs::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_" + years[k] + "_pcp.grb"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    alone[k] = outputs(folder, years[k]);
    alone_shared[k] = shared_outputs(folder);
  }

  // Both started at once by a shell in one folder, their consoles kept elsewhere.
  const std::string both =
      "\"$Q\" glb_2017_pcp.grb >\"$LOG/out0\" 2>\"$LOG/err0\" & p0=$!\n"
      "\"$Q\" glb_2018_pcp.grb >\"$LOG/out1\" 2>\"$LOG/err1\" & p1=$!\n"
      "wait $p0; echo $? >\"$LOG/rc0\"; wait $p1; echo $? >\"$LOG/rc1\"\n";
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    WorkFolder folder;
    WorkFolder log;
    folder.write("quillmere.cfg", kConfiguration);
    for (const std::string& year : years) {
      fs::copy_file(sources.file("glb_" + year + "_pcp.grb"), folder.file("glb_" + year + "_pcp.grb"));
    }
    fs::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
    RunOptions options;
    options.environment = {{"Q", QUILLMERE_BINARY}, {"LOG", log.path()}};
    const ProgramResult shell = run_in(folder.path(), "/bin/sh", {"-c", both}, options);
    ASSERT_EQ(shell.exit_code, 0) << shell.err;

    int ended_well = 0;
    int stopped = -1;
    for (int k = 0; k < 2; ++k) {
      const std::string rc = log.read("rc" + std::to_string(k));
      if (rc == "0\n") {
        ++ended_well;
      } else {
        EXPECT_EQ(rc, "1\n") << log.read("err" + std::to_string(k));
        EXPECT_EQ(log.read("err" + std::to_string(k)), lock_message(folder.path()));
        EXPECT_TRUE(log.read("out" + std::to_string(k)).empty()) << log.read("out" + std::to_string(k)).substr(0, 300);
        stopped = k;
      }
    }
    ASSERT_GE(ended_well, 1) << log.read("err0") << log.read("err1");
    for (int k = 0; k < 2; ++k) {
      // A run stopped by the lock wrote nothing; every run that ended well wrote its own year.
      if (k == stopped) {
        for (const auto& [name, content] : outputs(folder, years[k])) EXPECT_EQ(content, "(none)") << name;
      } else {
        EXPECT_EQ(differing(outputs(folder, years[k]), alone[k]), "") << "run of " << years[k];
      }
    }
    if (ended_well == 1) {
      EXPECT_EQ(differing(shared_outputs(folder), alone_shared[1 - stopped]), "");
    }
  }
}

}  // namespace
}  // namespace quillmere::testing
