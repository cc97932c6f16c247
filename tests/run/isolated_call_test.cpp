// Work in a child process: its texts come back whole, and a child that aborts or fails ends
// only itself.
#include "run/isolated_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace quillmere::run {
namespace {

using Result = std::variant<std::vector<std::string>, std::string>;

TEST(IsolatedCall, TheTextsComeBackWhole) {
  const std::vector<std::string> texts = {"Cfirst", "", std::string(100000, 'x'), "last"};
  EXPECT_EQ(call_isolated([&] { return texts; }), Result(texts));
  EXPECT_EQ(call_isolated([] { return std::vector<std::string>(); }), Result(std::vector<std::string>()));
}

TEST(IsolatedCall, AChildThatAbortsOrThrowsEndsOnlyItself) {
  // Nothing it wrote before comes back with the failure.
  EXPECT_EQ(call_isolated([]() -> std::vector<std::string> { std::abort(); }),
            Result(std::string("killed by signal 6 (Aborted)")));
  EXPECT_EQ(call_isolated([]() -> std::vector<std::string> { throw std::runtime_error("no"); }),
            Result(std::string("ended with exit status 3")));
}

}  // namespace
}  // namespace quillmere::run
