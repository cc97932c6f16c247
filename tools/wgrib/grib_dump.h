#pragma once

#include <cstdio>
#include <string>

#include "wgrib/dump_options.h"

namespace wgrib {

// The value printed for points that the bitmap marks as missing.
inline constexpr double missing_value = 9.999e20;

// Writes one inventory line per GRIB1 record of options.input to `inventory`
// and, when options.dump, every record into options.output as text (a
// "columns rows" header unless -nh, then one value per line in stored order).
// OUT is created before the input is read. GRIB2 messages are skipped, told
// in one line on `diagnostics` at the end. Throws quillmere::Error when the
// input cannot be opened or read, holds a truncated or undecodable message or
// no GRIB1 message at all, or when OUT cannot be written; records dumped
// before a failure stay in OUT.
void dump_grib_file(const DumpOptions& options, std::FILE* inventory, std::FILE* diagnostics);

// "wgrib (quillmere 1.0, revision 1a2b3c4), on ecCodes 2.30.0".
std::string version_text();

}  // namespace wgrib
