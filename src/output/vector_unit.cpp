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

bool avx512_usable() {
  static const bool usable = [] {
    if (!avx2_usable()) return false;
    const char* off = std::getenv("QUILLMERE_NO_AVX512");
    if (off != nullptr && *off != '\0') return false;
#if QUILLMERE_AVX2_CODE
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
  }();
  return usable;
}

}  // namespace quillmere::output
