#pragma once
// Reads one grid out of an r2c file as quillmere writes it: one frame of a frame file,
// or the grid of a yearly total file.

#include <cstdint>
#include <optional>
#include <string>

#include "r2c_read/line_reader.h"
#include "r2c_read/r2c_grid.h"

namespace quillmere::r2c_read {

// An r2c file read streaming, one grid at a time: its header when opened, then its frames
// one after the other (a frame file) or its grid (a yearly total file). Memory holds one
// grid at most, whatever the number of frames. Every fault throws quillmere::Error naming
// the file and the line.
class R2cStream {
 public:
  // Opens `path` and reads its header (see read_header).
  explicit R2cStream(const std::string& path);

  const GridHeader& header() const { return header_; }
  const std::string& path() const { return reader_.path(); }

  // A frame file's next frame: checks its layout (":frame" line with the next number twice
  // and a quoted date, ycount rows of xcount 8-column fields, ":EndFrame"); with `into`,
  // parses its values into it as well (its vectors are reused from frame to frame), else
  // checks only the width of its rows. Returns false at the end of the file.
  bool next_frame(Grid* into);
  // The frames read so far.
  std::int32_t frames_read() const { return frames_; }

  // A yearly total file's grid: its rows (at most 141 fields to a line), and nothing after them.
  Grid read_total();

 private:
  LineReader reader_;
  GridHeader header_;
  std::int32_t frames_ = 0;
};

// Reads `path` streaming and keeps only the chosen grid. A frame file: frame `frame`
// (1 when not given); the frames before it are checked for their layout (":frame" line
// with the next number twice and a quoted date, ycount rows of xcount 8-column fields,
// ":EndFrame") but not parsed value by value; reading stops after the chosen frame's
// ":EndFrame". A total file: its grid rows (at most 141 fields to a line) and nothing
// after them; `frame` must not be given. Throws quillmere::Error naming the file and line of the
// first fault, or the file alone when the frame asked for is not in it.
Grid read_r2c(const std::string& path, std::optional<std::int32_t> frame);

}  // namespace quillmere::r2c_read
