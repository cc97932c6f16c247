// The year field read back from the frame file name: any four characters either read as a
// number in range, or fail leaving the year as it was.
#include <cstdint>
#include <string_view>

#include "run/output_setup.h"
#include "run/year_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
  std::int32_t year = 123456;
  const bool ok = quillmere::run::detail::read_integer_field(field, year);
  if (ok && (year < -999 || year > 9999)) __builtin_trap();
  if (!ok && year != 123456) __builtin_trap();
  // A field that reads as a number is safe in a file name.
  if (ok && !quillmere::run::detail::year_text_is_safe(field)) __builtin_trap();
  return 0;
}
