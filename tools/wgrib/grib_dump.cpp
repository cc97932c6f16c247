#include "wgrib/grib_dump.h"

#include <eccodes.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/version.h"
#include "records/inventory_line.h"
#include "wgrib/decode_ahead.h"
#include "wgrib/dump_progress.h"
#include "wgrib/grib_reader.h"
#include "wgrib/output_file.h"
#include "wgrib/system_error_text.h"
#include "wgrib/value_text.h"

namespace wgrib {
namespace {

void put(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void write_header(OutputFile& out, GridShape shape) {
  char* p = out.room(48);
  p = std::to_chars(p, p + 21, shape.columns).ptr;
  *p++ = ' ';
  p = std::to_chars(p, p + 21, shape.rows).ptr;
  *p++ = '\n';
  out.commit(p);
}

// The value lines of a record, a block at a time so that the buffer check is not paid per value.
void write_values(OutputFile& out, std::span<const float> values) {
  constexpr std::size_t block = 4096;
  while (!values.empty()) {
    const std::size_t count = std::min(block, values.size());
    char* p = out.room(count * max_value_line);
    out.commit(append_value_lines(p, values.first(count)));
    values = values.subspan(count);
  }
}

// The whole file: the inventory line of every GRIB1 record, and its values into `out` when
// dumping. Returns how many GRIB1 records there were; GRIB2 messages are counted in `skipped`.
// The records are read and decoded a few ahead on another thread, while this one formats
// and writes; a record is formatted only once it is decoded whole, so a message that fails
// halfway leaves no partial record in OUT.
long dump_records(GribFileReader& reader, OutputFile* out, const DumpOptions& options, std::FILE* inventory,
                  long& skipped) {
  long records = 0;
  std::int64_t values_written = 0;
  DumpProgress progress(reader.path(), STDERR_FILENO, inventory == stdout && ::isatty(STDERR_FILENO) == 1);
  DecodeAhead ahead(reader, out != nullptr, missing_value);
  while (const DecodedRecord* record = ahead.next()) {
    if (out != nullptr) {
      if (options.header) write_header(*out, record->shape);
      write_values(*out, record->values);
      values_written += static_cast<std::int64_t>(record->values.size());
    }
    // The progress line shares the terminal: it goes before the line comes.
    progress.clear();
    put(inventory, options.short_inventory ? quillmere::records::short_inventory_line(record->fields)
                                           : quillmere::records::inventory_line(record->fields));
    std::fflush(inventory);
    ++records;
    progress.record_done(records, record->fields.offset, values_written);
  }
  skipped = ahead.skipped();
  return records;
}

}  // namespace

std::string version_text() {
  const long api = codes_get_api_version();  // major * 10000 + minor * 100 + revision
  return quillmere::tool_version("wgrib") + ", on ecCodes " + std::to_string(api / 10000) + "." +
         std::to_string(api / 100 % 100) + "." + std::to_string(api % 100);
}

void dump_grib_file(const DumpOptions& options, std::FILE* inventory, std::FILE* diagnostics) {
  std::optional<OutputFile> out;
  try {
    if (options.dump) out.emplace(options.output);
    GribFileReader reader(options.input);
    long skipped = 0;
    const long records = dump_records(reader, out ? &*out : nullptr, options, inventory, skipped);
    if (out) out->close();
    if (skipped > 0) {
      put(diagnostics, "wgrib: " + std::to_string(skipped) + " GRIB2 message" + (skipped == 1 ? "" : "s") +
                           " skipped; `grib_set -s edition=1 IN OUT` converts them\n");
    }
    if (records == 0) {
      throw quillmere::Error("", 0, "'" + options.input + "': no GRIB edition 1 message found");
    }
    if (std::fflush(inventory) != 0 || std::ferror(inventory)) {
      throw quillmere::Error("", 0, "cannot write the inventory to standard output");
    }
  } catch (...) {
    // Keep what was dumped before the failure (an error, or a record too large for memory): the
    // records are whole.
    if (out) {
      try {
        out->close();
      } catch (const quillmere::Error& close_error) {
        report_error(close_error);
      }
    }
    throw;
  }
}

}  // namespace wgrib
