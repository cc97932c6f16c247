#pragma once
// An output file written as NAME.partial beside NAME and renamed to NAME only once the run has
// written, flushed and closed everything, as rsync and git do: a run that fails, or is killed,
// leaves an earlier NAME as it was and what it wrote in NAME.partial. A symbolic link at NAME
// is replaced, never written through; a device or FIFO at NAME (a side file sent to /dev/null)
// is written in place. The writer holds a lock on its NAME.partial until NAME is in place, so
// that a second run writing the same NAME stops at once instead of writing into it; the file
// and its folder are on disk before the rename, and the new NAME keeps an earlier NAME's
// permission bits.

#include <string>
#include <vector>

#include "output/sink.h"

namespace quillmere::output {

// "NAME.partial".
std::string partial_name(const std::string& name);

class StagedFile {
 public:
  // Opens `name` for writing: a stale NAME.partial is removed and made anew, or the device or
  // FIFO at NAME is opened. Throws Error naming `name`, with the reason, when it cannot be
  // written: a folder in the way ("cannot open for writing: Is a directory"), a folder that
  // cannot be written, another run writing it (its NAME.partial locked).
  static StagedFile create(const std::string& name);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  Sink& sink() { return sink_; }
  const std::string& name() const { return name_; }
  // The file written: NAME.partial, or NAME itself for a device or FIFO.
  const std::string& written() const { return sink_.name(); }

  // Flushes and closes the file; throws Error naming it on failure.
  void close() { sink_.close(); }
  // Closes the file and puts it on disk (fsync), then in place of NAME with an earlier NAME's
  // permission bits, and the folder on disk. Throws Error naming NAME when it cannot.
  void commit();

  // commit() in two steps, for a set of outputs: the file closed, on disk and given an earlier
  // NAME's permission bits; then renamed over NAME (the folder is left to the caller to sync).
  void prepare();
  void put_in_place();
  // Whether the file is a device or FIFO written in place (nothing to rename).
  bool in_place() const { return lock_fd_ < 0; }
  // Removes NAME.partial, for writing that began too early and is called off: the run leaves
  // no trace of it. Nothing for a file written in place. Throws Error naming the partial when
  // it cannot be removed.
  void discard();

 private:
  StagedFile(std::string name, Sink sink, int lock_fd);

  std::string name_;
  Sink sink_;
  int lock_fd_;  // the partial's, held until it is in place; -1 for a file written in place
};

// Puts `files` in place as one set: each is prepared (on disk), then an intent record listing
// their renames is put on disk beside the first, the renames are made, the folders synced and
// the record removed. A run killed, or a machine stopped, part-way through the renames leaves
// the record: finish_interrupted_set() then makes the rest of them, so that the outputs are
// never of two runs once a run has started in the folder again. A set of one file is renamed
// alone (a rename is whole or not at all).
void commit_set(const std::vector<StagedFile*>& files);

// Finishes the renames of a set that a run listed and did not end: each of its NAME.partial
// files still there is renamed over NAME; then the record is removed. Nothing when no record is
// there. Throws Error naming a file it cannot rename.
void finish_interrupted_set();

// The intent record's name, in the working folder.
inline constexpr const char* kSetRecord = ".quillmere-commit";

// Removes a NAME.partial left by an earlier run, so that only this run's partial output can be
// found beside its names. Throws Error naming it when it is there and cannot be removed.
void remove_stale_partial(const std::string& name);

// Whether NAME is a device or FIFO, which a StagedFile writes in place (a link to one is
// replaced, as any link).
bool written_in_place(const std::string& name);

// Whether this run left NAME.partial (a file of its own) beside `name`.
bool partial_exists(const std::string& name);

}  // namespace quillmere::output
