#include "fields/side_files.h"

#include <cstdlib>

namespace quillmere::fields {

std::string side_file_name(int unit) {
  const std::string variable = "FORT" + std::to_string(unit);
  const char* named = std::getenv(variable.c_str());
  return named != nullptr && *named != '\0' ? named : "fort." + std::to_string(unit);
}

output::Sink& SideFile::sink() {
  if (!file_) file_.emplace(output::StagedFile::create(side_file_name(unit_)));
  return file_->sink();
}

void SideFile::close() {
  if (file_) file_->close();
}

void SideFile::commit() {
  if (file_) file_->commit();
}

}  // namespace quillmere::fields
