// An output staged as NAME.partial: held by its writer until it is in place, so that a second
// writer of the same name stops instead of writing into it; an earlier NAME's permission bits
// kept; a partial left by an ended run, or a link planted in its place, never written through.
#include "output/staged_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/error.h"
#include "support/program_run.h"

namespace quillmere::output {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(StagedFile, ASecondWriterOfTheSameNameStopsUntilTheFirstIsInPlace) {
  quillmere::testing::WorkFolder folder;
  const std::string name = folder.file("out.grb");
  StagedFile first = StagedFile::create(name);
  first.sink().write("first");
  try {
    StagedFile second = StagedFile::create(name);
    FAIL() << "a second writer was let in";
  } catch (const Error& e) {
    EXPECT_EQ(e.report(),
              name + ": another run is writing it (" + name + ".partial is locked by it); wait for it to end");
  }
  first.commit();
  EXPECT_EQ(folder.read("out.grb"), "first");
  // In place, the name is free again.
  StagedFile third = StagedFile::create(name);
  third.sink().write("third");
  third.commit();
  EXPECT_EQ(folder.read("out.grb"), "third");
}

TEST(StagedFile, AStalePartialOrALinkInItsPlaceIsMadeAnew) {
  quillmere::testing::WorkFolder folder;
  folder.write("victim", "not ours");
  folder.write("stale.partial", "of a run that ended");
  fs::create_symlink(folder.file("victim"), folder.file("linked.partial"));
  for (const char* name : {"stale", "linked"}) {
    SCOPED_TRACE(name);
    StagedFile file = StagedFile::create(folder.file(name));
    file.sink().write("new");
    file.commit();
    EXPECT_EQ(folder.read(name), "new");
    EXPECT_FALSE(folder.exists(std::string(name) + ".partial"));
  }
  EXPECT_EQ(folder.read("victim"), "not ours");
}

TEST(StagedFile, AnEarlierOutputKeepsItsPermissionBits) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0444}, mode_t{0600}}) {
    SCOPED_TRACE(mode);
    quillmere::testing::WorkFolder folder;
    folder.write("out.r2c", "earlier");
    ASSERT_EQ(::chmod(folder.file("out.r2c").c_str(), mode), 0);
    StagedFile file = StagedFile::create(folder.file("out.r2c"));
    file.sink().write("new");
    file.commit();
    EXPECT_EQ(folder.read("out.r2c"), "new");
    EXPECT_EQ(mode_of(folder.file("out.r2c")), mode);
  }
}

}  // namespace
}  // namespace quillmere::output
