#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/inventory_line.h"
#include "wgrib/kind_words.h"

struct grib_handle;

namespace wgrib {

// Columns and rows of the value lines' header: Ni and Nj for grids whose rows
// all have the same length; the number of points and 1 for reduced grids.
struct GridShape {
  long columns = 0;
  long rows = 0;
};

// One message of a file, decoded lazily through ecCodes.
class GribMessage {
 public:
  // Takes ownership of `handle`, message `number` of `file` (named in errors).
  GribMessage(std::unique_ptr<grib_handle, void (*)(grib_handle*)> handle, std::string file, long number);

  // 1-based position of the message in its file, whatever its edition.
  long number() const noexcept { return number_; }
  // Its number among the file's GRIB1 records, which failures then name.
  void set_record(long record) noexcept { record_ = record; }
  long edition() const;
  // Byte offset of the message's first byte in the file.
  long offset() const;
  // dataDate as YYYYMMDD and dataTime as HHMM.
  long data_date() const;
  long data_time() const;
  // ecCodes' short name of the parameter ("unknown" when it has none).
  std::string short_name() const;
  // The inventory fields of this GRIB1 message but its record number: the product definition
  // octets as they stand in the message, and ecCodes' words for the level and time range,
  // taken from `kinds` when a record of the same kind came before (kept there otherwise).
  quillmere::records::InventoryFields inventory_fields(KindWordsCache& kinds) const;
  GridShape shape() const;
  // Decodes the values in the order they are stored (scanning mode not
  // applied), points missing by the bitmap set to `missing`. Reuses `values`.
  void read_values(std::vector<double>& values, double missing) const;

 private:
  // The key's value; a key the message lacks fails, naming the record.
  long required_long(const char* key) const;
  [[noreturn]] void fail(const std::string& what, int code) const;
  // The product definition section (from octet 1), or nullptr when the message is too short.
  const unsigned char* product_definition() const;
  // All the octets of the product definition section, by the length it declares; empty when
  // the message is too short to hold them or the section is shorter than any GRIB1 one.
  std::span<const unsigned char> whole_product_definition() const;
  // The words of `f`'s record as ecCodes works them out from its keys.
  KindWords kind_words(const quillmere::records::InventoryFields& f) const;

  std::unique_ptr<grib_handle, void (*)(grib_handle*)> handle_;
  std::string file_;
  long number_;
  long record_ = 0;
};

// Iterates over the GRIB messages of a file in file order, one at a time.
class GribFileReader {
 public:
  // Opens `path` for reading. Throws quillmere::Error naming it on failure.
  explicit GribFileReader(std::string path);

  // The next message, or nullopt after the last one. Throws quillmere::Error naming
  // the file when a message is truncated (the file ending inside one, even within its "GRIB")
  // or cannot be read.
  std::optional<GribMessage> next();

  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  long count_ = 0;
  std::int64_t end_of_messages_ = 0;  // where the last message read ends
};

}  // namespace wgrib
