#include "text/parse_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quillmere::text {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool parse_integer(std::string_view token, std::int32_t& value) {
  if (!token.empty() && token.front() == '+') {
    token.remove_prefix(1);
    if (!token.empty() && token.front() == '-') return false;
  }
  if (token.empty()) return false;
  std::int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  value = parsed;
  return true;
}

bool parse_real(std::string_view token, float& value) {
  // Check the form first: from_chars alone would also take "inf", "nan" and a bare "1e".
  std::string text;
  text.reserve(token.size());
  std::size_t i = 0;
  const std::size_t n = token.size();
  bool negative = false;
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    if (negative) text += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && is_digit(token[i])) text += token[i++], ++digits;
  if (i < n && token[i] == '.') {
    text += token[i++];
    while (i < n && is_digit(token[i])) text += token[i++], ++digits;
  }
  if (digits == 0) return false;
  bool negative_exponent = false;
  if (i < n && (token[i] == 'e' || token[i] == 'E' || token[i] == 'd' || token[i] == 'D')) {
    text += 'e';
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      negative_exponent = token[i] == '-';
      text += token[i++];
    }
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(token[i])) text += token[i++], ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != n) return false;

  float parsed = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float rounds to zero, as any reader would; too large is an error.
    double wide = 0.0;
    const auto [wide_end, wide_ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    (void)wide_end;
    const bool underflow = wide_ec == std::errc() ? std::fabs(wide) < 1.0 : negative_exponent;
    if (!underflow) return false;
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace quillmere::text
