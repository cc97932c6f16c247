#pragma once
// The hot loops (reading the dump's numbers, laying out value rows) have versions for the
// x86-64 AVX2 and AVX-512 vector units beside the portable ones, which stay the reference.
// The unit is chosen once per process, from what the processor has; each library then keeps
// a table of the loops of that unit. One build runs on any x86-64; on other machines only
// the portable loops exist. Every unit gives the very same results.

#include <string_view>

#include "base/settings.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLMERE_X86_LOOPS 1
#define QUILLMERE_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#define QUILLMERE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx2,bmi,bmi2,popcnt")))
#else
#define QUILLMERE_X86_LOOPS 0
#endif

namespace quillmere {

enum class VectorUnit { portable, avx2, avx512 };

inline constexpr VectorUnit kVectorUnits[] = {VectorUnit::portable, VectorUnit::avx2, VectorUnit::avx512};

// "portable", "AVX2" or "AVX-512".
std::string_view vector_unit_name(VectorUnit unit);

// True when this processor can run the loops of `unit`: AVX2 needs AVX2, BMI1 and POPCNT;
// AVX-512 needs those and AVX-512 F, BW, VL, DQ and VBMI and BMI2. The portable loops run anywhere.
bool processor_has(VectorUnit unit);

// What the user allows of the vector unit: QUILLMERE_PORTABLE keeps to the portable loops,
// QUILLMERE_NO_AVX512 to AVX2 at most (each when set, not empty). For measuring and comparing.
struct VectorSwitches {
  bool portable = false;
  bool no_avx512 = false;
};

// The two switches, as `lookup` gives them.
VectorSwitches read_vector_switches(const SettingLookup& lookup);

// The best unit that `has` (processor_has, or a test's stand-in) says the processor can run,
// within `switches`.
VectorUnit choose_vector_unit(VectorSwitches switches, bool (*has)(VectorUnit) = processor_has);

// Fixes the unit of this process to choose_vector_unit(switches). main calls it first, before
// any loop runs: a later call changes nothing, the loops' tables being made on their first use.
void select_vector_unit(VectorSwitches switches);

// The unit the hot loops use: the one main selected; in a process that selected none, the best
// the processor has.
VectorUnit vector_unit();

}  // namespace quillmere
