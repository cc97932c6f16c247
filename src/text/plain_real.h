#pragma once
// The fast path of reading a dump: one record of one plain number, converted exactly with one
// floating-point operation where one can (Clinger's fast path).

namespace quillmere::text {

// The powers of ten exact in float (5^10 < 2^24): a mantissa below 2^24 divided or multiplied
// by one of them is the correctly rounded value, the fast path of every record loop.
inline constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// One record at `p` of the form "[-]digits[.digits][(e|E)[+-]digits]" (at least one mantissa
// digit, at most 19 digits, at most 4 exponent digits) followed by LF or CR LF. Converts it
// exactly (correctly rounded, as std::from_chars) when one floating-point operation can, and
// returns the byte after the LF; else returns nullptr and leaves `value`. The record's line
// end must lie within the caller's buffer.
const char* scan_plain_real(const char* p, float& value);

}  // namespace quillmere::text
