/*
 * Decides once per process, through function-local statics, whether the AVX2 and AVX-512 loops may
 * run. The decision combines the processor's feature checks with two environment variables.
 */
#include "output/vector_unit.h"

#include <cstdlib>

namespace quillmere::output {
namespace {

// A variable set to an empty string counts as unset.
bool set_in_environment(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0';
}

}  // namespace

bool avx2_usable() {
  static const bool usable = [] {
    if (set_in_environment("QUILLMERE_PORTABLE")) return false;
#if QUILLMERE_AVX2_CODE
    // __builtin_cpu_init runs before any __builtin_cpu_supports query.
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
    // Because this depends on avx2_usable(), QUILLMERE_PORTABLE turns off the AVX-512 loops as
    // well.
    if (!avx2_usable() || set_in_environment("QUILLMERE_NO_AVX512")) return false;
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
