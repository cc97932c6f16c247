#pragma once
// The hot loops (reading the dump's numbers, laying out value rows) have a version for the
// x86-64 AVX2 vector unit, chosen at run time: one build runs on any x86-64, and on other
// machines only the portable loops exist. Both give the very same results.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLMERE_AVX2_CODE 1
#define QUILLMERE_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#else
#define QUILLMERE_AVX2_CODE 0
#endif

namespace quillmere::output {

// True when the AVX2 loops may run: the processor has AVX2, BMI1 and POPCNT, and the
// environment variable QUILLMERE_PORTABLE is unset or empty (set it to compare the two).
bool avx2_usable();

}  // namespace quillmere::output
