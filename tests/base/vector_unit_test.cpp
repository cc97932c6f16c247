// The vector unit is chosen once, among the units the processor has.
#include "base/vector_unit.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(VectorUnit, ChosenAmongTheUnitsTheProcessorHas) {
  EXPECT_TRUE(processor_has(VectorUnit::portable));
  const VectorUnit chosen = vector_unit();
  EXPECT_TRUE(processor_has(chosen)) << vector_unit_name(chosen);
  EXPECT_EQ(vector_unit(), chosen);
  // A machine with AVX-512 has AVX2.
  if (processor_has(VectorUnit::avx512)) EXPECT_TRUE(processor_has(VectorUnit::avx2));
  EXPECT_EQ(vector_unit_name(VectorUnit::portable), "portable");
  EXPECT_EQ(vector_unit_name(VectorUnit::avx2), "AVX2");
  EXPECT_EQ(vector_unit_name(VectorUnit::avx512), "AVX-512");
}

}  // namespace
}  // namespace quillmere
