#pragma once
// What every end-to-end test of the run shares: the small test grid's configuration and
// the console lines a run prints before the configuration is read.

#include <string>
#include <vector>

namespace quillmere::testing {

// 3 columns by 2 rows at (-100, 40), 0.5 by 0.25, 6-hourly, scale 1, "NW", "dK"; each value
// followed by a comment, a blank line in the middle, and a quoted projection with a blank.
inline std::string test_configuration(const std::string& step = "6", const std::string& scale = "1.0",
                                      const std::string& domain = "NW", const std::string& kelvin = "dK") {
  return "-100.0      x origin\n40.0, y origin\n3\n2\n\n0.5\n0.25\n'LAT LONG' projection\nWGS84\n" + step +
         "   time step in hours\n" + scale + "\n" + domain + "\n" + kelvin + "\n";
}

inline std::string lines(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& l : list) out += l + "\n";
  return out;
}

// Console lines from the banner to the day-number check, for an argument whose first 40
// characters are `fln40`.
inline std::string start_lines(const std::string& fln40, const std::string& app, const std::string& date_key) {
  return lines({" ***************************", " * Program quillmere(1)    *", " * Compile date 2024-07-31 *",
                " ***************************", " fln = " + fln40, " app = " + app, " date_Key    = " + date_key,
                "    Info:   runtime    12:34:56", "    Info:   rundate  2024-07-31",
                "     1721028           0           0           0", "     1721028          -1          11          30",
                "     1721028          -1          11          30"});
}

// The echo of test_configuration() with its defaults.
inline std::vector<std::string> configuration_echo() {
  return {"  -100.0000    ",
          "   40.00000    ",
          "           3",
          "           2",
          "  0.5000000    ",
          "  0.2500000    ",
          " LAT LONG        ",
          " WGS84           ",
          "           6",
          "   1.000000    ",
          " NW",
          " dK"};
}

// A stand-in decoder for ./wgrib: records its arguments in wgrib-args.txt, then copies
// dump.txt (when there is one) to the file named after its -o option.
inline const char* const kStandInDecoder =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > wgrib-args.txt\n"
    "[ -f dump.txt ] && cp dump.txt \"$6\"\nexit 0\n";

// One 3 x 2 frame of the values 1 to 6, as a dump holds it.
inline const std::string kDumpFrame = "3 2\n1\n2\n3\n4\n5\n6\n";

inline std::string closing_lines() {
  return lines({" ***************************", " * Program quillmere(1)    *", " * Compile date 2024-04-16 *",
                " ***************************", "Normal ending"});
}

}  // namespace quillmere::testing
