#pragma once
// The complete rules for the numbers of free-form input, and the reference that every fast
// path is tested against: a free-form integer "[+-]digits" or real
// "[+-]digits[.digits][E|D[+-]digits]" (lower case letters too).

#include <cstdint>
#include <string_view>

namespace quillmere::text {

// Converts `token`; false (and `value` left as it was) when the text is not such a number
// or out of range. A real too small for a float is zero; one too large is refused.
bool parse_integer(std::string_view token, std::int32_t& value);
bool parse_real(std::string_view token, float& value);

}  // namespace quillmere::text
