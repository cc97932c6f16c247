// The vector unit is chosen once, among the units the processor has.
#include "base/vector_unit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillmere {
namespace {

TEST(VectorUnit, ChosenAmongTheUnitsTheProcessorHas) {
  EXPECT_TRUE(processor_has(VectorUnit::portable));
  const VectorUnit chosen = vector_unit();
  EXPECT_TRUE(processor_has(chosen)) << vector_unit_name(chosen);
  EXPECT_EQ(vector_unit(), chosen);
  // A machine with AVX-512 has AVX2.
  if (processor_has(VectorUnit::avx512)) {
    EXPECT_TRUE(processor_has(VectorUnit::avx2));
  }
  EXPECT_EQ(vector_unit_name(VectorUnit::portable), "portable");
  EXPECT_EQ(vector_unit_name(VectorUnit::avx2), "AVX2");
  EXPECT_EQ(vector_unit_name(VectorUnit::avx512), "AVX-512");
}

bool set(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0';
}

// CTest runs this once more with each switch set.
TEST(VectorUnit, TheEnvironmentKeepsToSlowerUnits) {
  if (set("QUILLMERE_PORTABLE")) {
    EXPECT_EQ(vector_unit(), VectorUnit::portable);
  } else if (set("QUILLMERE_NO_AVX512")) {
    EXPECT_EQ(vector_unit(), processor_has(VectorUnit::avx2) ? VectorUnit::avx2 : VectorUnit::portable);
  } else {
    const VectorUnit best = processor_has(VectorUnit::avx512) ? VectorUnit::avx512
                            : processor_has(VectorUnit::avx2) ? VectorUnit::avx2
                                                              : VectorUnit::portable;
    EXPECT_EQ(vector_unit(), best);
  }
}

}  // namespace
}  // namespace quillmere
