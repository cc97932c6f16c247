// Grids start on a cache line wherever the heap would have put them.
#include "base/cache_aligned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillmere {
namespace {

TEST(CacheAligned, EveryVectorStartsOnACacheLine) {
  std::vector<std::vector<float, CacheAligned<float>>> kept;
  for (const std::size_t size : {1u, 3u, 17u, 1000u, 65160u, 300000u}) {
    kept.emplace_back(size, 1.0f);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept.back().data()) % 64, 0u) << size;
  }
}

}  // namespace
}  // namespace quillmere
