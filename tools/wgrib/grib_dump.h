#pragma once

#include <cstdio>

#include "dump_options.h"

namespace wgrib {

// The value printed for points that the bitmap marks as missing.
inline constexpr double missing_value = 9.999e20;

// Dumps every GRIB edition 1 message of options.input into options.output as
// text (a "columns rows" header, then one value per line in stored order),
// writing one inventory line per record to `inventory` and warnings to
// `diagnostics`. OUT is created before the input is read. GRIB2 messages are
// skipped with a warning. Throws quillmere::Error when the input cannot be
// opened or read, holds a truncated or undecodable message or no GRIB1
// message at all, or when OUT cannot be written; records dumped before a
// failure stay in OUT.
void dump_grib_file(const DumpOptions& options, std::FILE* inventory, std::FILE* diagnostics);

}  // namespace wgrib
