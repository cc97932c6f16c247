#pragma once
// The run-wide values that every step reads: the argument and the names taken from it,
// the run clock, the frame time, the counters and the run configuration.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fields/grid.h"

namespace quillmere::run {

// Fixed-length text helpers: the program's texts are blank-padded to their length.
std::string padded(std::string_view text, std::size_t length);
std::string_view trim_trailing_blanks(std::string_view text);

// File name entries 1 to 999 of 256 characters each; only a few are ever filled, so the
// table keeps just those, and every other entry reads as blanks.
class FileNameTable {
 public:
  static constexpr std::size_t kLength = 256;
  static constexpr int kEntries = 999;
  void set(int entry, std::string_view name);
  std::string get(int entry) const;  // 256 characters, blank-padded

 private:
  std::vector<std::pair<int, std::string>> entries_;
};

// The values read from quillmere.cfg, one per record in this order.
struct Configuration {
  float xOrigin = 0.0f;
  float yOrigin = 0.0f;
  std::int32_t xcount = 0;
  std::int32_t ycount = 0;
  float xDelta = 0.0f;
  float yDelta = 0.0f;
  std::string PROJECTION = std::string(16, ' ');
  std::string ELLIPSOID = std::string(16, ' ');
  std::int32_t time_step = 0;  // hours between frames
  float scale_factor = 0.0f;
  std::string domain_code = std::string(2, ' ');  // "NW": grids written last row first
  std::string kelvin_code = std::string(2, ' ');  // "dK": decoded temperatures in kelvin
};

// The local date and time as the run shows them.
struct Clock {
  std::string CDAY;  // yyyymmdd
  std::string TIME;  // hhmmss.sss
};
Clock read_clock();

struct RunContext {
  std::string BUF = std::string(72, ' ');  // the first argument, blank-padded or cut to 72
  FileNameTable FLN;
  std::string APP = std::string(3, ' ');       // variable key, "PCP" or "TMP"
  std::string date_Key = std::string(8, ' ');  // year text of the output file name
  Clock clock;

  // Frame time; the year comes from the file name, then the frame clock steps it.
  std::int32_t day_number = 0;
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;

  std::int32_t file_count = 1;
  std::int32_t file_index = 0;
  std::int32_t frame_counter = 0;
  std::int32_t output_unit = 100;
  std::int32_t read_status = 0;

  Configuration config;
  std::vector<float> LAT;  // row centres of the node list
  std::vector<float> LON;  // column centres of the node list

  std::int32_t run_year = 0;  // the file's year, kept before the frame clock steps the date
  fields::Grid VAL;           // the values of the current frame
  fields::Grid SUM;           // the precipitation total of the file
};

// File name entries used by the run.
inline constexpr int kOutputName = 100;  // input name, then the frame file name
inline constexpr int kInputName = 200;   // input name for the decoder
inline constexpr int kTotalName = 300;   // yearly total file name

}  // namespace quillmere::run
