#pragma once
// Reading the dump while the decoder writes it, so that the conversion runs beside the
// decoding instead of after it. Only for the decoder built with quillmere, which writes its
// dump front to back and is known by a mark in its program file. The reader reaches the end of
// the dump only once the decoder has ended and the dump was read to its end after that.

#include <condition_variable>
#include <mutex>
#include <string>

#include "text/record_source.h"

namespace quillmere::ingest {

// Whether `decoder` (a path, links followed) is the decoder built with quillmere, whose dump
// may be read while it is written.
bool dump_may_be_followed(const std::string& decoder);

class DumpFollower : public text::Growth {
 public:
  // Thrown in the reading thread once the reading is called off.
  struct CalledOff {};

  explicit DumpFollower(std::string path) : path_(std::move(path)) {}

  // In the reading thread: the dump, once the decoder has made it. When the decoder ended
  // without making it, throws the Error that opening it gives.
  text::RecordSource open();

  // From the thread that runs the decoder: it has ended (whatever its outcome).
  void writer_ended();
  // The reading stops at its next read, by CalledOff.
  void call_off();

  void before_read() override;
  bool more_may_come() override;

 private:
  // Waits a little for the writer, or its end; throws CalledOff once called off.
  void wait(std::unique_lock<std::mutex>& lock);

  std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool writer_ended_ = false;
  bool called_off_ = false;
  bool last_read_made_ = false;  // a read was made after the writer ended
};

}  // namespace quillmere::ingest
