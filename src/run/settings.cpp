#include "run/settings.h"

#include "base/local_clock.h"

namespace quillmere::run {

Settings read_settings(const SettingLookup& lookup) {
  return {.record_check =
              setting_text(lookup, "QUILLMERE_RECORD_CHECK") == "warn" ? RecordCheckMode::warn : RecordCheckMode::stop,
          .side_files = fields::read_side_file_names(lookup),
          .source_date_epoch = read_source_date_epoch(lookup)};
}

}  // namespace quillmere::run
