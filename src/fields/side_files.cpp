/*
 * Reads the side file names from the settings and creates each staged file on first use, so a run
 * that writes no line to one never opens it. close, commit and discard do nothing for a file never
 * opened.
 */
#include "fields/side_files.h"

namespace quillmere::fields {
namespace {

std::string name_or(const SettingLookup& lookup, const char* setting, const std::string& otherwise) {
  const std::string_view named = setting_text(lookup, setting);
  // A setting that is set but empty keeps the default name.
  return named.empty() ? otherwise : std::string(named);
}

}  // namespace

SideFileNames read_side_file_names(const SettingLookup& lookup) {
  const SideFileNames defaults;
  return {.frame_lines = name_or(lookup, "FORT888", defaults.frame_lines),
          .probe_lines = name_or(lookup, "FORT777", defaults.probe_lines)};
}

output::Sink& SideFile::sink() {
  if (!file_) file_.emplace(output::StagedFile::create(name_));
  return file_->sink();
}

void SideFile::close() {
  if (file_) file_->close();
}

void SideFile::commit() {
  if (file_) file_->commit();
}

void SideFile::discard() {
  if (!file_) return;
  file_->discard();
  // Reset, so that a later sink() stages the file anew.
  file_.reset();
}

}  // namespace quillmere::fields
