#include "fields/side_files.h"

#include <cstdlib>

namespace quillmere::fields {

output::Sink& SideFile::sink() {
  if (!sink_) {
    const std::string variable = "FORT" + std::to_string(unit_);
    const char* named = std::getenv(variable.c_str());
    const std::string name = named != nullptr && *named != '\0' ? named : "fort." + std::to_string(unit_);
    sink_.emplace(output::Sink::create_file(name));
  }
  return *sink_;
}

void SideFile::close() {
  if (sink_) sink_->close();
}

}  // namespace quillmere::fields
