#include "base/vector_unit.h"

#include <cstdlib>

namespace quillmere {
namespace {

bool set_in_environment(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0';
}

VectorUnit choose() {
  if (set_in_environment("QUILLMERE_PORTABLE")) return VectorUnit::portable;
  if (!set_in_environment("QUILLMERE_NO_AVX512") && processor_has(VectorUnit::avx512)) return VectorUnit::avx512;
  return processor_has(VectorUnit::avx2) ? VectorUnit::avx2 : VectorUnit::portable;
}

}  // namespace

std::string_view vector_unit_name(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::portable: return "portable";
    case VectorUnit::avx2: return "AVX2";
    case VectorUnit::avx512: return "AVX-512";
  }
  return "portable";
}

bool processor_has(VectorUnit unit) {
#if QUILLMERE_X86_LOOPS
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
  switch (unit) {
    case VectorUnit::portable: return true;
    case VectorUnit::avx2: return avx2;
    case VectorUnit::avx512:
      return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
  }
  return false;
#else
  return unit == VectorUnit::portable;
#endif
}

VectorUnit vector_unit() {
  static const VectorUnit chosen = choose();
  return chosen;
}

}  // namespace quillmere
