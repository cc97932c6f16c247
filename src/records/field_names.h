#pragma once
// Which variable a GRIB field's short name is known to be. quillmere converts precipitation or
// air temperature; a field known to be the other one (a 2 m temperature in a file named for
// precipitation) would give frames of the wrong variable with nothing to show for it.

#include <optional>
#include <string_view>

#include "base/variable.h"

namespace quillmere::records {

// The variable of `short_name` (ecCodes' or the classic decoder's name, any case): one of the
// few names of each family that the common products use; nothing for every other name.
std::optional<Variable> variable_of_field(std::string_view short_name);

}  // namespace quillmere::records
