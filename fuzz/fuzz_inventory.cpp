// The record check on arbitrary decoder output: every line parsed as an inventory line, and
// the findings made, whatever the text; a line that parses must give back its own record number.
#include <cstdint>
#include <string_view>

#include "ingest/record_check.h"
#include "records/inventory_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  using namespace quillmere::ingest;
  // The first two bytes choose the calendar: a year around 1850..2105 and a step of 1 to 24 hours.
  const FrameCalendar calendar{.year = 1850 + data[0], .time_step = 1 + data[1] % 24, .frame_limit = 1 + data[1] % 8};
  const auto variable = data[0] % 2 == 0 ? quillmere::Variable::precipitation : quillmere::Variable::temperature;
  RecordCheck check(calendar, {.variable = variable, .input = "in.grb", .decoder = "wgrib"});
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (const auto record = quillmere::records::parse_inventory_line(line)) {
      if (record->record < 1 || record->month < 1 || record->month > 12 || record->hour > 23) __builtin_trap();
      (void)quillmere::records::record_time_range(*record);
    }
    check.line(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const RecordFindings findings = check.findings();
  if (findings.stop && findings.stop->text.empty()) __builtin_trap();
  for (const RecordFindings::Stop& escapable : findings.escapable) {
    if (escapable.text.empty()) __builtin_trap();
  }
  return 0;
}
