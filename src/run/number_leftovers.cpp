#include "run/number_leftovers.h"

#include <vector>

namespace quillmere::run {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t digits_from(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - at;
}

// The groups of digits of the leftover at the start of `after`, and how long it is: ",ddd..."
// repeated, or " ddd" repeated (each followed by the end or a blank). No groups: no leftover.
struct Leftover {
  std::vector<std::string_view> groups;
  std::size_t length = 0;
  bool comma = false;
};

Leftover find_leftover(std::string_view after) {
  Leftover l;
  if (!after.empty() && after[0] == ',') {
    l.comma = true;
    std::size_t at = 0;
    while (at < after.size() && after[at] == ',') {
      const std::size_t n = digits_from(after, at + 1);
      if (n == 0) break;
      l.groups.push_back(after.substr(at + 1, n));
      at += 1 + n;
    }
    l.length = at;
    return l;
  }
  std::size_t at = 0;
  while (at < after.size() && after[at] == ' ' && digits_from(after, at + 1) == 3 &&
         (at + 4 == after.size() || is_blank(after[at + 4]))) {
    l.groups.push_back(after.substr(at + 1, 3));
    at += 4;
  }
  l.length = at;
  return l;
}

// The number the user most likely meant, when that is clear.
std::optional<std::string> meant(const NumberRead& read, const Leftover& l) {
  const std::string_view value = read.value;
  const std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
  if (digits.empty() || digits_from(digits, 0) != digits.size()) return std::nullopt;  // not a whole number
  // Groups of three after one to three digits are thousands ("1,000"); a single group after a
  // zero, or of another length, is a decimal comma ("0,250", "2,5"). Anything else ("1000,000")
  // could be either.
  const bool zero = digits == "0";
  bool thousands = digits.size() <= 3 && digits[0] != '0';
  for (std::string_view g : l.groups) thousands = thousands && g.size() == 3;
  if (thousands) {
    std::string number(value);
    for (std::string_view g : l.groups) number += g;
    return number;
  }
  const bool decimal = l.comma && l.groups.size() == 1 && (zero || l.groups[0].size() != 3);
  if (decimal && !read.integer) return std::string(value) + "." + std::string(l.groups[0]);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> number_leftover_warning(const NumberRead& read) {
  const Leftover l = find_leftover(read.after);
  if (l.groups.empty()) return std::nullopt;
  std::string text = std::string(read.file) + ", record " + std::to_string(read.record) + ": " +
                     std::string(read.name) + " read as " + std::string(read.value) + "; '" +
                     std::string(read.after.substr(0, l.length)) + "' after it is ignored";
  if (const std::optional<std::string> number = meant(read, l)) text += ": write " + *number;
  return text;
}

}  // namespace quillmere::run
