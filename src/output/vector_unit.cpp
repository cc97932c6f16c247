#include "output/vector_unit.h"

#include <cstdlib>

namespace quillmere::output {

bool avx2_usable() {
  static const bool usable = [] {
    const char* portable = std::getenv("QUILLMERE_PORTABLE");
    if (portable != nullptr && *portable != '\0') return false;
#if QUILLMERE_AVX2_CODE
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
  }();
  return usable;
}

}  // namespace quillmere::output
