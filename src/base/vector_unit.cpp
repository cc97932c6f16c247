/*
 * Chooses the vector code once per process. main reads the switches from the settings and passes
 * them to select_vector_unit, which stores them and fixes the choice at once. vector_unit returns
 * that fixed choice from then on. The portable switch overrides everything else; otherwise AVX-512
 * is chosen unless it is switched off, then AVX2, then portable, each only when the processor has
 * it.
 */
#include "base/vector_unit.h"

namespace quillmere {
namespace {

// What select_vector_unit was given; read once, by the first call of vector_unit().
VectorSwitches selected_switches;

}  // namespace

VectorSwitches read_vector_switches(const SettingLookup& lookup) {
  // A switch is on when its setting holds any non-empty text, "0" included.
  return {.portable = !setting_text(lookup, "QUILLMERE_PORTABLE").empty(),
          .no_avx512 = !setting_text(lookup, "QUILLMERE_NO_AVX512").empty()};
}

VectorUnit choose_vector_unit(VectorSwitches switches, bool (*has)(VectorUnit)) {
  if (switches.portable) return VectorUnit::portable;
  if (!switches.no_avx512 && has(VectorUnit::avx512)) return VectorUnit::avx512;
  return has(VectorUnit::avx2) ? VectorUnit::avx2 : VectorUnit::portable;
}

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
  // The AVX2 level also needs BMI and POPCNT. AVX-512 needs all of those plus the five AVX-512
  // parts listed and BMI2.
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
  // Without the x86 loops built in, only the portable unit counts as present.
  return unit == VectorUnit::portable;
#endif
}

void select_vector_unit(VectorSwitches switches) {
  selected_switches = switches;
  // The choice is made here. A later select_vector_unit changes selected_switches but never the
  // choice already made.
  vector_unit();
}

VectorUnit vector_unit() {
  // The static local is set by the first call only; a call made before select_vector_unit chooses
  // from whatever selected_switches held then.
  static const VectorUnit chosen = choose_vector_unit(selected_switches);
  return chosen;
}

}  // namespace quillmere
