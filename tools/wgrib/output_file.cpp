#include "wgrib/output_file.h"

#include <algorithm>

#include "base/error.h"
#include "wgrib/system_error_text.h"

namespace wgrib {
namespace {

// "cannot write output file 'temp.txt': No space left on device".
quillmere::Error output_failure(quillmere::WriteStep step, const std::string& path, int error_number) {
  const char* what = step == quillmere::WriteStep::open    ? "cannot create output file"
                     : step == quillmere::WriteStep::write ? "cannot write output file"
                                                           : "cannot close output file";
  return quillmere::Error("", 0, describe_system_error(what, path, error_number));
}

}  // namespace

OutputFile::OutputFile(std::string path, std::size_t buffer_bytes)
    : file_(quillmere::FileWriter::create(path, output_failure), path, true, std::max<std::size_t>(buffer_bytes, 64),
            output_failure, quillmere::FileWriter::Writing::in_background) {}

}  // namespace wgrib
