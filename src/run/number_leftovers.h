#pragma once
// Number-like leftovers in quillmere.cfg. The free-form rules end a value at a comma or a
// blank and take the rest of the record as a comment, so "1,000" or "1 000" typed as the scale
// factor is read as 1, and a decimal comma ("0,5") as 0: the run then goes on with the wrong
// value and no word. The rules and the value stay; the run warns where the text right after a
// number reads as more of the same number.

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::run {

// What was read of one numeric record of the configuration file.
struct NumberRead {
  std::string_view file;   // the configuration file, as the messages name it
  int record = 0;          // the configuration record, 1 to 12
  std::string_view name;   // "scale factor"
  std::string_view value;  // the value taken, as the shortest text that reads back as it ("1", "0.5")
  bool integer = false;    // an integer record: a decimal comma has no right form there
  std::string_view after;  // the text after the value in its record
};

// The warning for `read` when the text after its value is a comma followed directly by digits
// ("1,000", "0,5") or a single blank followed by exactly three digits and then the end of the
// record or a blank ("1 000", "1 000 000"); nothing for anything else, ordinary comments
// included. The warning names the record, the value taken, the text ignored and, where it is
// clear, how to write the number: thousands joined ("1,000" and "1 000": 1000), a decimal
// comma as a point ("0,5": 0.5).
std::optional<std::string> number_leftover_warning(const NumberRead& read);

}  // namespace quillmere::run
