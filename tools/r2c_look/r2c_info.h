#pragma once
// r2c-look --info: a text summary of an r2c file instead of a picture.

#include <string>

namespace r2c_look {

// The summary of the r2c file `path`, read streaming, one frame at a time, every value
// parsed. The first line names the file and its kind, the next its grid (counts, origin
// and spacing as the header gives them). A frame file: the frame count, the first and
// last frame dates, the minimum, maximum and mean of the values of all frames, the cells
// written as -1.000 (missing) in precipitation and at -100.00 or 100.00 (the limits, a
// missing cell among them) in temperature, and the cells written as "********" (too
// wide). A yearly total file: the minimum, maximum and mean of its cells, the cells below
// zero (missing in some frame) and those too wide. Missing and too wide cells are left
// out of the minimum, maximum and mean; the limits are not. Each line ends in a line end.
// Throws quillmere::Error naming the file and line of the first fault, as drawing does.
std::string r2c_info(const std::string& path);

}  // namespace r2c_look
