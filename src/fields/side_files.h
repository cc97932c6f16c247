#pragma once
// The two side files of a run: "fort.888" receives a copy of every frame line, "fort.777"
// one probe line per frame. The environment settings FORT888 and FORT777 name other files.
// Each is created (empty, as NAME.partial) by its first line of the run, closed, with its
// outcome checked, by close_all(), and put in place by commit_all() when the run has ended well.

#include <optional>
#include <string>

#include "output/staged_file.h"

namespace quillmere::fields {

// The file of side file `unit` (888 or 777): FORT<unit> when set, else "fort.<unit>".
std::string side_file_name(int unit);

class SideFile {
 public:
  explicit SideFile(int unit) : unit_(unit) {}
  int unit() const { return unit_; }
  // The file, created on first use.
  output::Sink& sink();
  // Flushes and closes the file when it was opened; throws Error naming it on failure.
  void close();
  // Closes the file, when it was opened, and puts it in place.
  void commit();

 private:
  int unit_;
  std::optional<output::StagedFile> file_;
};

struct SideFiles {
  SideFile frame_lines{888};
  SideFile probe_lines{777};
  void close_all() {
    frame_lines.close();
    probe_lines.close();
  }
  void commit_all() {
    frame_lines.commit();
    probe_lines.commit();
  }
};

}  // namespace quillmere::fields
