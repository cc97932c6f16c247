#include "value_text.h"

#include <charconv>

namespace wgrib {

char* append_value_line(char* out, float value) noexcept {
    // to_chars with an explicit precision is defined to match printf's "%.*g"
    // for the same value, and converting the float to double (as printf's
    // varargs would) loses nothing, so this is the reference formatting.
    const auto result = std::to_chars(out, out + max_value_line - 1, value,
                                      std::chars_format::general, 6);
    *result.ptr = '\n';
    return result.ptr + 1;
}

}  // namespace wgrib
