#pragma once
// The numbers of an r2c file's value lines, for tests that check values rather than bytes.

#include <sstream>
#include <string>
#include <vector>

namespace quillmere::testing {

// The value lines of an r2c file: every frame's after its ":frame" line, or the totals after
// ":EndHeader", each line's values in the order written (missing cells as written, -1).
inline std::vector<std::vector<double>> value_lines(const std::string& r2c) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(r2c);
  bool values = false;
  for (std::string line; std::getline(in, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with(":")) {
      values = line.starts_with(":frame") || line.starts_with(":EndHeader");
      continue;
    }
    if (!values || line.starts_with("#")) continue;
    std::istringstream numbers(line);
    rows.emplace_back();
    for (double v; numbers >> v;) rows.back().push_back(v);
  }
  return rows;
}

}  // namespace quillmere::testing
