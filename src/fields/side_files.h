#pragma once
// The two side files of a run: "fort.888" receives a copy of every frame line, "fort.777"
// one probe line per frame. The environment settings FORT888 and FORT777 name other files.
// Each is created (empty) by its first line of the run and closed, with its outcome
// checked, by close_all().

#include <optional>
#include <string>

#include "output/sink.h"

namespace quillmere::fields {

class SideFile {
 public:
  explicit SideFile(int unit) : unit_(unit) {}
  // The file, created on first use.
  output::Sink& sink();
  // Flushes and closes the file when it was opened; throws Error naming it on failure.
  void close();

 private:
  int unit_;
  std::optional<output::Sink> sink_;
};

struct SideFiles {
  SideFile frame_lines{888};
  SideFile probe_lines{777};
  void close_all() {
    frame_lines.close();
    probe_lines.close();
  }
};

}  // namespace quillmere::fields
