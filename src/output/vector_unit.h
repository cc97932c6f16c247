#pragma once
// The hot loops (reading the dump's numbers, laying out value rows) have versions for the
// x86-64 AVX2 and AVX-512 vector units, chosen at run time: one build runs on any x86-64, and on other
// machines only the portable loops exist. Both give the very same results.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLMERE_AVX2_CODE 1
#define QUILLMERE_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#define QUILLMERE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx2,bmi,bmi2,popcnt")))
#else
#define QUILLMERE_AVX2_CODE 0
#endif

namespace quillmere::output {

// True when the AVX2 loops may run: the processor has AVX2, BMI1 and POPCNT, and the
// environment variable QUILLMERE_PORTABLE is unset or empty (set it to compare the two).
bool avx2_usable();

// True when the AVX-512 loops may run as well: AVX-512 F, BW, VL, DQ and VBMI and BMI2, and neither
// QUILLMERE_PORTABLE nor QUILLMERE_NO_AVX512 is set (the latter keeps the AVX2 loops).
bool avx512_usable();

}  // namespace quillmere::output
