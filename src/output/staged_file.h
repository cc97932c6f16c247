#pragma once
// An output file written as NAME.partial beside NAME and renamed to NAME only once the run has
// written, flushed and closed everything, as rsync and git do: a run that fails, or is killed,
// leaves an earlier NAME as it was and what it wrote in NAME.partial. A symbolic link at NAME
// is replaced, never written through; a device or FIFO at NAME (a side file sent to /dev/null)
// is written in place.

#include <string>

#include "output/sink.h"

namespace quillmere::output {

// "NAME.partial".
std::string partial_name(const std::string& name);

class StagedFile {
 public:
  // Opens `name` for writing: a stale NAME.partial is removed and made anew, or the device or
  // FIFO at NAME is opened. Throws Error naming `name`, with the reason, when it cannot be
  // written: a folder in the way ("cannot open for writing: Is a directory"), a folder that
  // cannot be written.
  static StagedFile create(const std::string& name);

  StagedFile(StagedFile&&) noexcept = default;
  StagedFile& operator=(StagedFile&&) = delete;

  Sink& sink() { return sink_; }
  const std::string& name() const { return name_; }
  // The file written: NAME.partial, or NAME itself for a device or FIFO.
  const std::string& written() const { return sink_.name(); }

  // Flushes and closes the file; throws Error naming it on failure.
  void close() { sink_.close(); }
  // Closes the file, then puts it in place of NAME. Throws Error naming NAME when it cannot.
  void commit();

 private:
  StagedFile(std::string name, Sink sink, bool in_place);

  std::string name_;
  Sink sink_;
  bool in_place_;
};

// Removes a NAME.partial left by an earlier run, so that only this run's partial output can be
// found beside its names. Throws Error naming it when it is there and cannot be removed.
void remove_stale_partial(const std::string& name);

// Whether this run left NAME.partial (a file of its own) beside `name`.
bool partial_exists(const std::string& name);

}  // namespace quillmere::output
