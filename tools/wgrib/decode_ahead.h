#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "base/channel.h"
#include "records/inventory_line.h"
#include "wgrib/grib_reader.h"

namespace wgrib {

// Everything the dump writes for one GRIB1 record.
struct DecodedRecord {
  quillmere::records::InventoryFields fields;
  GridShape shape;
  std::vector<float> values;  // the decoded values as the floats they were packed from; empty unless decoding
};

// Reads and decodes the GRIB1 records of a file on a thread of its own, a few records ahead
// of the caller, so that decoding the next record overlaps writing this one. Records come in
// file order; at most `depth` are held at once, so memory stays a few grids whatever the
// file's length. A failure reaches the caller where it happened in the file: after the
// records before it.
class DecodeAhead {
 public:
  // Starts reading `reader`, decoding the values too when `decode_values`, points missing
  // by the bitmap set to `missing`. `reader` must outlive this object.
  DecodeAhead(GribFileReader& reader, bool decode_values, double missing, std::size_t depth = 3);
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;
  // Stops the reading thread, wherever it is.
  ~DecodeAhead();

  // The next GRIB1 record, valid until the next call; nullptr after the last. Rethrows
  // what stopped the reading (quillmere::Error naming the file and message).
  const DecodedRecord* next();
  // GRIB2 messages passed over; complete once next() has returned nullptr.
  long skipped() const;

 private:
  void read_all(GribFileReader& reader, bool decode_values, double missing);

  // `depth` records go round: decoded ones to the caller, spent ones back to be filled again
  // (their storage kept), so that waiting for a spent one is waiting for room.
  quillmere::Channel<DecodedRecord> decoded_;
  quillmere::Channel<DecodedRecord> spent_;
  std::optional<DecodedRecord> current_;  // the caller's
  std::atomic<long> skipped_ = 0;
  std::thread thread_;
};

}  // namespace wgrib
