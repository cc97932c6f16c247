#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "grib_reader.h"
#include "inventory_line.h"

namespace wgrib {

// Everything the dump writes for one GRIB1 record.
struct DecodedRecord {
  InventoryFields fields;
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
  // Waits for a free slot; false when told to stop.
  bool wait_for_room();

  std::vector<DecodedRecord> slots_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t filled_ = 0;    // slots written by the reader and not yet released by the caller
  std::size_t produced_ = 0;  // records published, counted from the start
  std::size_t consumed_ = 0;  // records handed to the caller
  bool holding_ = false;      // the caller holds slot consumed_ - 1
  bool finished_ = false;
  bool stop_ = false;
  long skipped_ = 0;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace wgrib
