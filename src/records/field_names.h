#pragma once
// Which variable a GRIB field's short name is known to be. quillmere converts precipitation or
// air temperature; a field known to be the other one (a 2 m temperature in a file named for
// precipitation) would give frames of the wrong variable with nothing to show for it.

#include <string_view>

namespace quillmere::records {

enum class Variable { precipitation, temperature, unknown };

// The variable of `short_name` (ecCodes' or the classic decoder's name, any case): one of the
// few names of each family that the common products use; unknown for every other name.
Variable variable_of_field(std::string_view short_name);

// "precipitation" or "temperature" ("unknown" for unknown).
std::string_view variable_name(Variable variable);

}  // namespace quillmere::records
