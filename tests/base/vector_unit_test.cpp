// The vector unit is chosen once, among the units the processor has, within the switches.
#include "base/vector_unit.h"

#include <gtest/gtest.h>

#include "support/setting_table.h"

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

// Processors with fewer units than this one may have.
bool only_portable(VectorUnit unit) { return unit == VectorUnit::portable; }
bool up_to_avx2(VectorUnit unit) { return unit != VectorUnit::avx512; }
bool every_unit(VectorUnit) { return true; }

TEST(VectorUnit, TheSwitchesKeepToSlowerUnits) {
  struct Case {
    VectorSwitches switches;
    bool (*has)(VectorUnit);
    VectorUnit chosen;
  };
  const Case cases[] = {
      {{}, every_unit, VectorUnit::avx512},
      {{}, up_to_avx2, VectorUnit::avx2},
      {{}, only_portable, VectorUnit::portable},
      {{.no_avx512 = true}, every_unit, VectorUnit::avx2},
      {{.no_avx512 = true}, only_portable, VectorUnit::portable},
      {{.portable = true}, every_unit, VectorUnit::portable},
      {{.portable = true, .no_avx512 = true}, up_to_avx2, VectorUnit::portable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_vector_unit(c.switches, c.has), c.chosen)
        << "portable " << c.switches.portable << ", no AVX-512 " << c.switches.no_avx512 << ": "
        << vector_unit_name(choose_vector_unit(c.switches, c.has));
  }
}

// A switch is on when its setting holds any text at all, "0" included; an empty one is off.
TEST(VectorUnit, ASwitchIsOnWhenItsSettingHoldsAText) {
  struct Case {
    std::map<std::string, std::string> settings;
    bool portable;
    bool no_avx512;
  };
  const Case cases[] = {
      {{}, false, false},
      {{{"QUILLMERE_PORTABLE", "1"}}, true, false},
      {{{"QUILLMERE_PORTABLE", "0"}}, true, false},
      {{{"QUILLMERE_PORTABLE", ""}}, false, false},
      {{{"QUILLMERE_NO_AVX512", "1"}}, false, true},
      {{{"QUILLMERE_NO_AVX512", ""}, {"QUILLMERE_PORTABLE", "yes"}}, true, false},
      {{{"quillmere_portable", "1"}}, false, false},
  };
  for (const Case& c : cases) {
    const VectorSwitches switches = read_vector_switches(testing::setting_table(c.settings));
    EXPECT_EQ(switches.portable, c.portable) << ::testing::PrintToString(c.settings);
    EXPECT_EQ(switches.no_avx512, c.no_avx512) << ::testing::PrintToString(c.settings);
  }
}

}  // namespace
}  // namespace quillmere
