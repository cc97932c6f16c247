/*
 * Runs a reader thread that fills reusable DecodedRecord slots and hands them to the caller
 * through two channels. decoded_ carries filled records out, and spent_ brings used ones back. The
 * constructor seeds spent_ with every slot before starting the thread. next() returns the caller's
 * previous slot before taking another. The destructor stops both channels so the thread ends
 * wherever it waits, then joins it.
 */
#include "wgrib/decode_ahead.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace wgrib {
namespace {

// Records going round: one with the caller and at least one being decoded.
std::size_t records_held(std::size_t depth) { return std::max<std::size_t>(depth, 2); }

}  // namespace

DecodeAhead::DecodeAhead(GribFileReader& reader, bool decode_values, double missing, std::size_t depth)
    : decoded_(records_held(depth)), spent_(records_held(depth)) {
  // Seeding must come first: the thread pops a spent slot before reading each message.
  for (std::size_t i = records_held(depth); i > 0; --i) spent_.push(DecodedRecord{});
  thread_ = std::thread([this, &reader, decode_values, missing] { read_all(reader, decode_values, missing); });
}

DecodeAhead::~DecodeAhead() {
  decoded_.stop();
  spent_.close();
  thread_.join();
}

void DecodeAhead::read_all(GribFileReader& reader, bool decode_values, double missing) {
  std::vector<double> decoded;
  KindWordsCache kinds;
  long records = 0;
  long skipped = 0;
  std::exception_ptr failure;
  try {
    // Each record waits for a spent one to fill: the caller holds at most the depth.
    std::optional<DecodedRecord> slot = spent_.pop();
    while (slot) {
      std::optional<GribMessage> message = reader.next();
      if (!message) break;
      if (message->edition() != 1) {
        ++skipped;
        // A run of GRIB2 messages pushes nothing, so the caller's stop is checked here to end the
        // loop.
        if (decoded_.stopped()) break;
        continue;
      }
      message->set_record(records + 1);
      slot->fields = message->inventory_fields(kinds);
      slot->fields.record = records + 1;
      slot->values.clear();
      if (decode_values) {
        slot->shape = message->shape();
        message->read_values(decoded, missing);
        // ecCodes' doubles are narrowed to float into the slot's vector, which keeps its storage
        // from earlier records.
        slot->values.resize(decoded.size());
        std::transform(decoded.begin(), decoded.end(), slot->values.begin(),
                       [](double value) { return static_cast<float>(value); });
      }
      ++records;
      if (!decoded_.push(std::move(*slot))) break;  // the caller stopped
      slot = spent_.pop();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // skipped_ is stored before the channel closes, so a caller that has seen nullptr from next()
  // reads the final count.
  skipped_ = skipped;
  // Closing with the failure lets the caller take the records pushed before it, and only then does
  // next() rethrow it.
  decoded_.close(failure);
}

const DecodedRecord* DecodeAhead::next() {
  if (current_) {
    // The previous record goes back to be filled again, which is why its pointer is valid only
    // until this call.
    spent_.push(std::move(*current_));
    current_.reset();
  }
  current_ = decoded_.pop();
  return current_ ? &*current_ : nullptr;
}

long DecodeAhead::skipped() const { return skipped_; }

}  // namespace wgrib
