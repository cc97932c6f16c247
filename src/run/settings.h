#pragma once
// quillmere's settings from the environment, read once, in main, into the Invocation, and
// passed down from there as values.

#include <optional>

#include "base/settings.h"
#include "fields/side_files.h"

namespace quillmere::run {

// What records that the frame calendar would date wrongly do: stop the run before any frame is
// read, or, for files meant to differ from the calendar (climatologies, irregular steps), give a
// warning and be converted all the same (QUILLMERE_RECORD_CHECK=warn).
enum class RecordCheckMode { stop, warn };

struct Settings {
  RecordCheckMode record_check = RecordCheckMode::stop;  // QUILLMERE_RECORD_CHECK
  fields::SideFileNames side_files;                      // FORT888, FORT777
  std::optional<long long> source_date_epoch;            // SOURCE_DATE_EPOCH: a fixed run clock
};

// The settings that `lookup` gives. (The vector-unit switches belong to the process, not to the
// run: main selects the unit from them before anything else.)
Settings read_settings(const SettingLookup& lookup);

}  // namespace quillmere::run
