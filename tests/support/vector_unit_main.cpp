// The main of the test programs that run the hot loops through the unit the process selected:
// as quillmere and wgrib do, it takes the vector-unit switches from the environment, so that
// CTest runs these tests once more with each switch set.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "base/vector_unit.h"

int main(int argc, char** argv) {
  quillmere::select_vector_unit(quillmere::read_vector_switches(quillmere::process_environment));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
