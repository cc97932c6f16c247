#pragma once
// The two side files of a run: "fort.888" receives a copy of every frame line, "fort.777"
// one probe line per frame; the settings FORT888 and FORT777 name other files. Each is created
// (empty, as NAME.partial) by its first line of the run, closed, with its outcome checked, by
// close_all(), and put in place by commit_all() when the run has ended well.

#include <optional>
#include <string>
#include <utility>

#include "base/settings.h"
#include "output/staged_file.h"

namespace quillmere::fields {

struct SideFileNames {
  std::string frame_lines = "fort.888";
  std::string probe_lines = "fort.777";
};

// The names that `lookup` gives: FORT888 and FORT777 where set, else the default ones.
SideFileNames read_side_file_names(const SettingLookup& lookup);

class SideFile {
 public:
  explicit SideFile(std::string name) : name_(std::move(name)) {}
  // The file, created on first use.
  output::Sink& sink();
  // Flushes and closes the file when it was opened; throws Error naming it on failure.
  void close();
  // Closes the file, when it was opened, and puts it in place.
  void commit();
  // Removes what was written of it, when it was opened: as if it never was.
  void discard();
  // Whether the file is written in place (a device or FIFO): what is written there cannot be
  // taken back.
  bool in_place() const { return output::written_in_place(name_); }
  // The file, for a set put in place together; nullptr when it was never opened.
  output::StagedFile* staged() { return file_ ? &*file_ : nullptr; }

 private:
  std::string name_;
  std::optional<output::StagedFile> file_;
};

struct SideFiles {
  explicit SideFiles(const SideFileNames& names = {})
      : frame_lines(names.frame_lines), probe_lines(names.probe_lines) {}
  SideFile frame_lines;
  SideFile probe_lines;
  void close_all() {
    frame_lines.close();
    probe_lines.close();
  }
  void commit_all() {
    frame_lines.commit();
    probe_lines.commit();
  }
  void discard_all() {
    frame_lines.discard();
    probe_lines.discard();
  }
};

}  // namespace quillmere::fields
