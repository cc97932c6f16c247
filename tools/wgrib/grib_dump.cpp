#include "grib_dump.h"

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
#include "dump_progress.h"
#include "grib_reader.h"
#include "inventory_line.h"
#include "output_file.h"
#include "system_error_text.h"
#include "value_text.h"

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

// Prints each decoded value as the float it was packed from, a block at a
// time so that the buffer check and the conversion are not paid per value.
void write_values(OutputFile& out, std::span<const double> values) {
  constexpr std::size_t block = 4096;
  std::array<float, block> floats;
  while (!values.empty()) {
    const std::size_t count = std::min(block, values.size());
    std::transform(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), floats.begin(),
                   [](double value) { return static_cast<float>(value); });
    char* p = out.room(count * max_value_line);
    out.commit(append_value_lines(p, std::span<const float>(floats.data(), count)));
    values = values.subspan(count);
  }
}

// The whole file: the inventory line of every GRIB1 record, and its values into `out` when
// dumping. Returns how many GRIB1 records there were; GRIB2 messages are counted in `skipped`.
long dump_records(GribFileReader& reader, OutputFile* out, const DumpOptions& options, std::FILE* inventory,
                  long& skipped) {
  std::vector<double> values;
  long records = 0;
  std::int64_t values_written = 0;
  DumpProgress progress(reader.path(), STDERR_FILENO, inventory == stdout && ::isatty(STDERR_FILENO) == 1);
  while (std::optional<GribMessage> message = reader.next()) {
    if (message->edition() != 1) {
      ++skipped;
      continue;
    }
    message->set_record(records + 1);
    InventoryFields fields = message->inventory_fields();
    fields.record = records + 1;
    if (out != nullptr) {
      // Decode everything before writing anything, so a message that fails
      // halfway leaves no partial record in OUT.
      const GridShape shape = message->shape();
      message->read_values(values, missing_value);
      if (options.header) write_header(*out, shape);
      write_values(*out, values);
      values_written += static_cast<std::int64_t>(values.size());
    }
    // The progress line shares the terminal: it goes before the line comes.
    progress.clear();
    put(inventory, options.short_inventory ? short_inventory_line(fields) : inventory_line(fields));
    std::fflush(inventory);
    ++records;
    progress.record_done(records, fields.offset, values_written);
  }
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
  } catch (const quillmere::Error&) {
    // Keep what was dumped before the failure: the records are whole.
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
