#include "decode_ahead.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace wgrib {

DecodeAhead::DecodeAhead(GribFileReader& reader, bool decode_values, double missing, std::size_t depth)
    : slots_(std::max<std::size_t>(depth, 2)) {
  thread_ = std::thread([this, &reader, decode_values, missing] { read_all(reader, decode_values, missing); });
}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool DecodeAhead::wait_for_room() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stop_ || filled_ < slots_.size(); });
  return !stop_;
}

void DecodeAhead::read_all(GribFileReader& reader, bool decode_values, double missing) {
  std::vector<double> decoded;
  long records = 0;
  long skipped = 0;
  std::exception_ptr failure;
  try {
    while (wait_for_room()) {
      std::optional<GribMessage> message = reader.next();
      if (!message) break;
      if (message->edition() != 1) {
        ++skipped;
        continue;
      }
      message->set_record(records + 1);
      // The slot is the reader's alone until it is published below.
      DecodedRecord& slot = slots_[produced_ % slots_.size()];
      slot.fields = message->inventory_fields();
      slot.fields.record = records + 1;
      slot.values.clear();
      if (decode_values) {
        slot.shape = message->shape();
        message->read_values(decoded, missing);
        slot.values.resize(decoded.size());
        std::transform(decoded.begin(), decoded.end(), slot.values.begin(),
                       [](double value) { return static_cast<float>(value); });
      }
      ++records;
      {
        std::lock_guard lock(mutex_);
        ++produced_;
        ++filled_;
      }
      changed_.notify_all();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    skipped_ = skipped;
    failure_ = failure;
    finished_ = true;
  }
  changed_.notify_all();
}

const DecodedRecord* DecodeAhead::next() {
  std::unique_lock lock(mutex_);
  if (holding_) {
    holding_ = false;
    --filled_;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return consumed_ < produced_ || finished_; });
  if (consumed_ < produced_) {
    holding_ = true;
    return &slots_[consumed_++ % slots_.size()];
  }
  if (failure_) std::rethrow_exception(failure_);
  return nullptr;
}

long DecodeAhead::skipped() const {
  std::lock_guard lock(mutex_);
  return skipped_;
}

}  // namespace wgrib
